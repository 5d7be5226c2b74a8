#pragma once
// The radio's lists beside its channels (--list=).

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "diagnostics/Output.h"

namespace chanmill::diag {

// `where` names the row: "Group 3", "UR call 12", "Bank C".
void listInvalidNumber(std::ostream& err, std::string_view what, std::string_view cell);
void listInvalidField(std::ostream& err, std::string_view where, const char* column,
                      std::string_view text);
void listUnknownValue(std::ostream& err, std::string_view where, const char* column,
                      std::string_view text);
void listColumns(std::ostream& err, std::string_view columns);
void listLacksColumn(std::ostream& err, const char* column);
void listColumnNotKept(std::ostream& err, const char* column, const char* model);
void listTooLong(std::ostream& err, std::size_t entries, const char* model, uint32_t capacity);
void listNotKept(std::ostream& err, const char* model, const char* list);
// `how`: "read or written", or "written".
void listUnknown(std::ostream& err, const char* model, const char* list, const char* how,
                 const char* reason);
// A progress count ("--- Groups kept ...: 3 ---"), left out with --quiet.
void listCount(std::ostream& err, const char* what, int count);
// What an import stored otherwise than the CSV has it, counted; always said.
void listConverted(std::ostream& err, const char* what, int count);
void listHeaderIsOtherList(std::ostream& err, const char* list, const char* option);
// A group of the repeater list ("Group 3", "The list") kept as it was for
// its `refused` lines, the first on line `first`; `notApplied` lines of it
// stored nothing for that.
void listGroupKept(std::ostream& err, std::string_view group, uint32_t first, int refused,
                   int notApplied);
// Groups whose rows an import put in a new order (`grouped`), or the rows of
// a list without groups.
void listReordered(std::ostream& err, bool grouped, int groups);
// A slot of a call-sign list that channels take their call signs from.
void listSlotInUse(std::ostream& err, std::string_view slot, std::string_view channels);
void listSlotKept(std::ostream& err, std::string_view slot, std::string_view channels);
void listSlotChannels(std::ostream& err, std::string_view slot, std::string_view channels,
                      std::string_view call);
void listNamedAgain(std::ostream& err, std::string_view slot);
// A repeater list loaded into channels: `where` says which channels it may
// take ("from channel 400", "in its free channels").
void repeatersDoNotFit(std::ostream& err, std::size_t rows, const char* model,
                       std::string_view where, std::size_t room);
void repeatersInChannels(std::ostream& err, int stored, int rows, std::string_view channels);
void channelsReplaced(std::ostream& err, int count, std::string_view channels);

}  // namespace chanmill::diag
