/*
 * Runs a radio's image writing and its CSV export and import entirely in memory, so that the
 * harnesses can check results without files.
 */
#pragma once
// Small helpers shared by the harnesses.

#include <sstream>
#include <string>

#include "radio/Radio.h"

namespace chanmill::fuzz {

class StringSink : public ImageSink {
  public:
    bool write(const void* bytes, std::size_t length) override {
        data.append(static_cast<const char*>(bytes), length);
        return true;
    }
    bool finish() override { return true; }
    std::string data;
};

inline std::string exportOf(Radio& radio, std::string* diagnostics = nullptr) {
    std::ostringstream out, err;
    radio.exportCsv(out, err);
    // Replaces what the caller's string held; with a null pointer the messages are dropped.
    if (diagnostics) *diagnostics = err.str();
    return out.str();
}

inline bool importInto(Radio& radio, const std::string& csv) {
    std::istringstream in(csv);
    std::ostringstream err;
    return radio.importCsv(in, err);
}

}  // namespace chanmill::fuzz
