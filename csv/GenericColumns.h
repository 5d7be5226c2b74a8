#pragma once
// The generic layout's columns: their order and header names, in one place.

#include <string_view>

namespace chanmill::generic {

// The columns in the order the layout writes them.
enum Column {
    kLocation,
    kName,
    kFrequency,
    kDuplex,
    kOffset,
    kTone,
    kRTone,
    kCTone,
    kDtcsCode,
    kDtcsPolarity,
    kRxDtcsCode,
    kCrossMode,
    kMode,
    kTStep,
    kSkip,
    kPower,
    kComment,
    kUrCall,
    kRpt1Call,
    kRpt2Call,
    kDvCode,
    kColumns
};
extern const char* const kColumnNames[kColumns];
// The column of a header name (any letter case), or -1.
int columnNamed(std::string_view name);

}  // namespace chanmill::generic
