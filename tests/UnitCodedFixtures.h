#pragma once
// Fixtures for the radios whose channel records keep frequencies as counts of
// a frequency unit (ID-880H, IC-80AD, ID-31, ID-51 family, ID-5100).

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "radio/Radio.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

// `image` under the model code `code`, loaded as the driver loads it; null
// when nothing recognises it.
inline std::unique_ptr<Radio> unitCodedImage(const std::string& code,
                                             const std::vector<unsigned char>& image,
                                             std::string* err = nullptr) {
    return loadBytes(hexClone(code + "\r\n#Comment=\r\n", image), ImageForm::hexClone, err);
}

// The exported row of channel `number`, without its line feed; empty when absent.
inline std::string rowOf(const std::string& csv, uint32_t number) {
    std::istringstream lines(csv);
    const std::string prefix = std::to_string(number) + ",";
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(prefix)) return line;
    }
    return "";
}

// The fields of a row whose fields hold no commas.
inline std::vector<std::string> fieldsOf(const std::string& row) {
    std::vector<std::string> fields;
    std::istringstream text(row);
    for (std::string field; std::getline(text, field, ',');) fields.push_back(field);
    if (!row.empty() && row.back() == ',') fields.emplace_back();
    return fields;
}

}  // namespace chanmill::test
