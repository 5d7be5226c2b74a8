#include <algorithm>

#include "image/Loader.h"
#include "models/Registry.h"
#include "radio/Column.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

using Texts = std::vector<std::string>;

// A blank image of every model: erased memory (all 0xFF); for the IC-7300,
// whose records copy a template record when marked used, zeros with every
// channel's flag saying unused.
std::vector<std::unique_ptr<Radio>> blankModels() {
    std::vector<std::unique_ptr<Radio>> radios;
    for (const ModelDescriptor* m : registeredModels()) {
        std::vector<unsigned char> image = recognisableImage(*m);
        if (std::string_view(m->displayName) == "Icom IC-7300") {
            image = recognisableImage(*m, 0);
            std::fill_n(image.begin() + 4276, 13, 0xFF);
            m->makeRecognisable(image);
        }
        radios.push_back(m->make(blankHeader(*m), image));
    }
    return radios;
}

std::string modelOf(Radio& radio) {
    // The name is returned as a string of its own, so it doesn't depend on this buffer after the
    // call.
    CommentBuffer comment{};
    return radio.getModelName(comment);
}

const CsvColumn* columnNamed(Radio& radio, const std::string& name) {
    for (const CsvColumn& c : radio.columnTable()) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

Texts fieldsOf(const std::string& line) {
    // Starting with one empty field makes the field count one more than the comma count: "a,,b"
    // gives "a", "" and "b", and an empty line gives one empty field. Quotes get no special
    // treatment.
    Texts fields(1);
    for (char c : line) {
        if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The cell of the first channel in `column` after importing `value` there (the
// values and the blank image hold no commas inside a field). A name goes
// with it, so that a value of blanks is not a line of only separators.
std::string storedAs(Radio& radio, const std::string& column, const std::string& value) {
    const std::string first = radio.columnTable()[0].name;
    // The first channel number depends on the model. For a model that starts at 0, the value FM
    // for Mode makes the row "0,X,FM".
    const std::string row0 = std::to_string(radio.firstChannelNumber()) + ",X," + value;
    if (!importInto(radio, first + ",Name," + column + "\n" + row0 + "\n")) return "(refused)";
    const std::string csv = exportOf(radio);
    const std::size_t headerEnd = csv.find('\n');
    const Texts header = fieldsOf(csv.substr(0, headerEnd));
    // Takes the line right after the header, which is the first channel's row because the import
    // has just put that channel in use.
    const Texts row =
        fieldsOf(csv.substr(headerEnd + 1, csv.find('\n', headerEnd + 1) - headerEnd - 1));
    // For a column the export lacks, the index is the header's size, which the next check reports
    // together with the whole export.
    const auto index = std::find(header.begin(), header.end(), column) - header.begin();
    if (static_cast<std::size_t>(index) >= row.size()) return "(no such cell in: " + csv + ")";
    return row[static_cast<std::size_t>(index)];
}

}  // namespace

TEST(ColumnValues, EveryListedValueIsStoredAndExportedAsListed) {
    for (const auto& radio : blankModels()) {
        ASSERT_TRUE(radio);
        for (const CsvColumn& column : radio->columnTable()) {
            const CsvColumn* c = &column;
            const std::vector<unsigned char> before(radio->image().begin(), radio->image().end());
            const Texts values = radio->columnValues(*c);
            // Listing tries each value on channel 0 and puts the image back.
            ASSERT_TRUE(std::equal(before.begin(), before.end(), radio->image().begin()))
                << modelOf(*radio) << " " << c->name;
            for (const std::string& value : values) {
                EXPECT_EQ(storedAs(*radio, c->name, value), value)
                    << modelOf(*radio) << " " << c->name;
            }
        }
    }
}

TEST(ColumnValues, ListsComeFromTheModelsTablesAndOnlyForListColumns) {
    struct Case {
        const char* model;
        const char* column;
        Texts values;  // the whole list, or its first entries with `size`
        std::size_t size;
    };
    // Size is the length of the complete list, so TS on the ID-51 must list 14 steps that begin
    // with the four given. An empty list with size 0 expects the column to list nothing.
    const Case cases[] = {
        {"Icom ID-51", "SKIP", {"OFF", "Skip", "PSkip"}, 3},
        {"Icom ID-51", "Dup", {"OFF", "DUP-", "DUP+", "RPS"}, 4},
        {"Icom ID-51", "TS", {"5kHz", "6.25kHz", "8.33kHz", "9kHz"}, 14},
        {"Icom ID-51", "DV SQL", {"OFF", "DSQL", "CSQL"}, 3},
        {"Icom ID-51", "Repeater Tone", {"67.0Hz", "69.3Hz"}, 50},
        {"Icom ID-51", "DTCS Code", {"023", "025"}, 104},
        {"Icom ID-51", "Mode", {"FM", "FM-N", "AM", "DV"}, 4},  // no "?2?" placeholders
        {"Icom ID-31", "TONE", {"OFF", "TONE"}, 8},             // refuses the cross modes
        {"Icom ID-5100", "TONE", {"OFF", "TONE"}, 12},
        {"Icom ID-1", "SKIP", {"OFF", "Skip"}, 2},  // PSkip is stored as no skip
        {"Kenwood TH-D74", "Lockout", {"Off", "On"}, 2},
        {"Kenwood TH-D74", "Reverse", {"----"}, 1},
        {"Kenwood TH-D74", "Fine Step", {"20", "100", "500", "1000"}, 4},
        {"Kenwood TH-D74", "Group", {}, 0},
        {"Kenwood TH-D74", "Shift/Split", {" ", "+", "-", "S"}, 4},
        {"Icom ID-800H", "Power", {"High", "Low", "Mid"}, 3},
        {"Icom IC-7300", "Scan", {"0", "1", "2", "3"}, 4},
        {"Icom IC-7300", "Filter", {"1", "2", "3"}, 3},
        {"Icom IC-7300", "CTCSS Mode", {"OFF", "TONE", "TSQL"}, 3},
        {"Icom ID-51", "Frequency", {}, 0},
        {"Icom ID-51", "Name", {}, 0},
        {"Icom ID-51", "DV CSQL Code", {}, 0},
        {"Icom ID-51", "Bank Group", {}, 0},
        {"Kenwood TH-D74", "Your Callsign", {}, 0},
    };
    auto radios = blankModels();
    for (const Case& c : cases) {
        const auto radio = std::find_if(radios.begin(), radios.end(),
                                        [&](const auto& r) { return modelOf(*r) == c.model; });
        ASSERT_NE(radio, radios.end()) << c.model;
        const CsvColumn* column = columnNamed(**radio, c.column);
        ASSERT_NE(column, nullptr) << c.model << " " << c.column;
        const Texts values = (*radio)->columnValues(*column);
        EXPECT_EQ(values.size(), c.size) << c.model << " " << c.column;
        // The smaller of the two sizes keeps the copy within a list that is shorter than expected.
        // With 14 values and 4 expected, the first 4 are compared; with 3 and 4, the comparison
        // fails without reading past the end.
        const Texts head(values.begin(), values.begin() + static_cast<long>(std::min(
                                                              values.size(), c.values.size())));
        EXPECT_EQ(head, c.values) << c.model << " " << c.column;
    }
}

}  // namespace chanmill::test
