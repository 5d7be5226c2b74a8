#include <algorithm>
#include <regex>
#include <sstream>

#include "driver/Driver.h"
#include "driver/Options.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

ParsedOptions parse(std::vector<std::string_view> args,
                    std::span<const OptionEntry> table = optionTable()) {
    return parseOptions(args, table);
}

using Words = std::vector<std::string_view>;

Words valuesSeen;  // what the test table's value option was given

}  // namespace

TEST(Options, OptionsComeBeforeTheFileNames) {
    struct Case {
        Words args;
        bool help, version;
        Words files;
    };
    const Case cases[] = {
        {{"--help"}, true, false, {}},
        {{"-h", "x.ICF"}, true, false, {"x.ICF"}},
        {{"--version"}, false, true, {}},
        {{"--", "--help"}, false, false, {"--help"}},
        {{"./--help"}, false, false, {"./--help"}},
        {{"x.ICF", "y.ICF", "--help"}, false, false, {"x.ICF", "y.ICF", "--help"}},
        {{"--", "--", "x"}, false, false, {"--", "x"}},
        // A word that names no option is a file name, as it always was.
        {{"--helpx"}, false, false, {"--helpx"}},
        {{"--help=yes"}, false, false, {"--help=yes"}},
        {{"-"}, false, false, {"-"}},
        {{}, false, false, {}},
    };
    for (const Case& c : cases) {
        const ParsedOptions p = parse(c.args);
        const std::string what = c.args.empty() ? "(none)" : std::string(c.args.front());
        EXPECT_EQ(p.error, OptionError::none) << what;
        EXPECT_EQ(p.options.help, c.help) << what;
        EXPECT_EQ(p.options.version, c.version) << what;
        EXPECT_EQ(p.options.files, c.files) << what;
    }
}

// A value option, as the table allows it: "--name=value" or "--name value".
TEST(Options, ValueOptionsTakeTheirValueAndRefuseABadOne) {
    static const OptionEntry table[] = {
        {"--first", "", true,
         [](Options&, std::string_view v) {
             valuesSeen.push_back(v);
             return v != "bad";
         }},
    };
    valuesSeen.clear();
    ParsedOptions p = parse({"--first=a", "--first", "b", "--first=", "file", "--first=c"}, table);
    EXPECT_EQ(p.error, OptionError::none);
    EXPECT_EQ(valuesSeen, (Words{"a", "b", ""}));
    EXPECT_EQ(p.options.files, (Words{"file", "--first=c"}));

    p = parse({"--first"}, table);
    EXPECT_EQ(p.error, OptionError::missingValue);
    EXPECT_EQ(p.option, "--first");

    p = parse({"--first", "bad", "file"}, table);
    EXPECT_EQ(p.error, OptionError::invalidValue);
    EXPECT_EQ(p.option, "--first");
    EXPECT_EQ(p.value, "bad");
}

TEST(Options, HelpAndVersionGoToStandardOutputAndSucceed) {
    RunResult r = runProgram({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with("  Usage:  Chanmill-x64  Radio-filein")) << r.out;
    for (const char* part : {"Exit codes:", "  3  ", "columns-*.md", "[ 'comment' ]"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    for (const OptionEntry& entry : optionTable()) {
        EXPECT_NE(r.out.find(std::string(entry.name)), std::string::npos) << entry.name;
        if (!entry.shortName.empty()) {
            EXPECT_NE(r.out.find(std::string(entry.shortName) + ", "), std::string::npos);
        }
    }
    EXPECT_EQ(runProgram({"-h"}).out, r.out);

    // The version as tools read it, then the banner every run starts with,
    // which names the same version without its last number.
    r = runProgram({"--version"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    const std::string usage = runProgram({}).err;  // the banner, then the usage text
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(r.out, parts,
                                 std::regex("chanmill ((\\d+\\.\\d+)\\.\\d+)\n"
                                            "(Chanmill-x64 v(\\d+\\.\\d+)\\.[^\n]+\n)")))
        << r.out;
    EXPECT_TRUE(usage.starts_with(parts[3].str())) << usage;
    EXPECT_EQ(parts[2], parts[4]);
}

TEST(Options, TheEndOfOptionsLeavesTheArgumentListAsItWas) {
    const RunResult plain = runProgram({"no-such-file.ICF"});
    const RunResult ended = runProgram({"--", "no-such-file.ICF"});
    EXPECT_EQ(ended.code, plain.code);
    EXPECT_EQ(ended.err, plain.err);

    EXPECT_EQ(runProgram({"--"}).code, 1) << "no file names: usage";
    const RunResult file = runProgram({"--", "--help"});
    EXPECT_EQ(file.code, 2);
    EXPECT_EQ(withoutBanner(file.err), "*** File not found: '--help' ***\n");
    EXPECT_EQ(runProgram({"--version", "a", "b", "c", "d"}).code, 0);
    EXPECT_EQ(runProgram({"a", "b", "c", "--version"}).code, 3) << "four file words";
}

}  // namespace chanmill::test
