/*
 * Tests how command line words become options and file names, on two levels. The first and third
 * tests call parseOptions() through parse() and compare the ParsedOptions field by field; the
 * others start the whole program with runProgram() and check its exit code and what it wrote to
 * standard output and standard error. The third test brings its own option table, whose handler
 * reports through valuesSeen.
 */
#include <algorithm>
#include <regex>
#include <sstream>

#include "driver/Driver.h"
#include "driver/Options.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

// The vector args is gone when this returns, but the views in it point at the characters of the
// string literals the tests pass, so views kept in the result stay valid. Pass views of a
// temporary string and they would dangle.
ParsedOptions parse(std::vector<std::string_view> args,
                    std::span<const OptionEntry> table = optionTable()) {
    return parseOptions(args, table);
}

using Words = std::vector<std::string_view>;

// The handler in the test table captures nothing, so it leaves its values here. The contents
// outlive a test, so clear it before parsing.
Words valuesSeen;  // what the test table's value option was given

}  // namespace

TEST(Options, OptionsStandAnywhereUntilTheirEnd) {
    struct Case {
        Words args;
        bool help, version, dryRun;
        Words files;
        // Cases that leave this out expect a successful parse.
        OptionError error = OptionError::none;
    };
    // Only the first "--" ends the options: in {"--", "--", "x"} it is dropped, while the second
    // is already a name, which leaves "--" and "x". In the cases with an unknown word, the names
    // before it are still expected in files.
    const Case cases[] = {
        {{"--help"}, true, false, false, {}},
        {{"-h", "x.ICF"}, true, false, false, {"x.ICF"}},
        {{"--version"}, false, true, false, {}},
        {{"x.ICF", "y.ICF", "--dry-run"}, false, false, true, {"x.ICF", "y.ICF"}},
        {{"x.ICF", "--dry-run", "y.ICF", "c"}, false, false, true, {"x.ICF", "y.ICF", "c"}},
        {{"--", "--help"}, false, false, false, {"--help"}},
        {{"x.ICF", "y.ICF", "--", "-5 dB"}, false, false, false, {"x.ICF", "y.ICF", "-5 dB"}},
        {{"./--help"}, false, false, false, {"./--help"}},
        {{"--", "--", "x"}, false, false, false, {"--", "x"}},
        {{"-"}, false, false, false, {"-"}},
        {{}, false, false, false, {}},
        // A word that begins with '-' and names no option is an error, never a name.
        {{"--helpx"}, false, false, false, {}, OptionError::unknown},
        {{"--help=yes"}, false, false, false, {}, OptionError::unknown},
        {{"a.ICF", "b.ICF", "-x"}, false, false, false, {"a.ICF", "b.ICF"}, OptionError::unknown},
    };
    for (const Case& c : cases) {
        const ParsedOptions p = parse(c.args);
        // The last word labels a failure, because it is the one that tells most cases apart; the
        // empty list has no last word, and back() on it would be undefined.
        const std::string what = c.args.empty() ? "(none)" : std::string(c.args.back());
        EXPECT_EQ(p.error, c.error) << what;
        EXPECT_EQ(p.options.help, c.help) << what;
        EXPECT_EQ(p.options.version, c.version) << what;
        EXPECT_EQ(p.options.dryRun, c.dryRun) << what;
        EXPECT_EQ(p.options.files, c.files) << what;
    }
}

// What users typed after the file names, and what the program makes of it.
TEST(Options, MisplacedAndUnknownOptionsAreNeverNamesOrComments) {
    TempDir dir;
    // The option stands last on purpose: had it been taken as a plain word, it would have become
    // the comment after the two file names, and the run would have created the target.
    const std::string sample = std::string(CHANMILL_SOURCE_DIR) + "/samples/IC-2820H.ICF";
    const std::string target = (dir / "new.ICF").string();
    RunResult r = runProgram({sample, target, "--dry-run"}, "CH No,Name\n0,HOME\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(target)) << "a dry run writes nothing";
    // The new name is shown padded to the width of the old one: "HOME" and four blanks make eight
    // characters, as many as "W1AW RPT" has.
    EXPECT_NE(r.out.find("Name: \"W1AW RPT\" -> \"HOME    \""), std::string::npos) << r.out;

    r = runProgram({"--bogus"});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(withoutBanner(r.err),
              "*** Unknown option '--bogus' ***\n"
              "  chanmill --help lists the options; a file name or comment that begins with "
              "'-'\n  goes after '--'\n");

    r = runProgram({sample, "--format=chrip"});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(withoutBanner(r.err),
              "*** Parameter error;  invalid value 'chrip' for option --format ***\n"
              "  --format takes radio or chirp\n");
    EXPECT_EQ(runProgram({sample, "--format=chirp"}).code, 0);
    // Had the word been taken as a name for the output, a file called that would now stand in the
    // working directory.
    EXPECT_FALSE(std::filesystem::exists("--format=chirp"));
}

// A value option, as the table allows it: "--name=value" or "--name value".
TEST(Options, ValueOptionsTakeTheirValueAndRefuseABadOne) {
    static const OptionEntry table[] = {
        {"--first", "", true,
         [](Options&, std::string_view v) {
             // The value is recorded before it is judged, so valuesSeen also holds a refused one.
             // Returning false is what makes the parser report invalidValue.
             valuesSeen.push_back(v);
             return v != "bad";
         }},
    };
    valuesSeen.clear();
    // Traced through: "a" comes from the same word, "b" from the next one, "--first=" gives an
    // empty value that is still a value, and "file" is a plain name. After "--", the word
    // "--first=d" is a name too and never reaches the handler.
    ParsedOptions p = parse(
        {"--first=a", "--first", "b", "--first=", "file", "--first=c", "--", "--first=d"}, table);
    EXPECT_EQ(p.error, OptionError::none);
    EXPECT_EQ(valuesSeen, (Words{"a", "b", "", "c"}));
    EXPECT_EQ(p.options.files, (Words{"file", "--first=d"}));

    // With no word after it, the option has nothing to take as its value.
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
    EXPECT_TRUE(r.out.starts_with("Usage:\n  chanmill [options] Radio-file")) << r.out;
    // Each system's program shows the quotes its shell takes and the documents
    // it comes with.
#ifdef _WIN32
    const char* const kSystem[] = {"[ \"comment\" ]", "README.md beside chanmill.exe"};
#else
    const char* const kSystem[] = {"[ 'comment' ]", "man chanmill"};
#endif
    for (const char* part :
         {"Exit codes:", "  3  ", "  5  ", "columns-*.md", kSystem[0], kSystem[1]})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
#ifdef _WIN32
    EXPECT_EQ(r.out.find("'comment'"), std::string::npos);
    EXPECT_EQ(r.out.find("man chanmill"), std::string::npos);
#endif
    // Ties the help text to the option table: an option added to the table fails here until the
    // help names it, with its short form, if it has one, followed by a comma and a blank.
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
    // Group 1 is the full version, 2 its first two numbers, 3 the whole banner line and 4 the two
    // numbers in the banner. For a version 1.2.3, groups 2 and 4 must both be "1.2". The groups
    // point into r.out, so r must not be assigned again before their last use, and the ASSERT
    // stops the test if they were not set.
    ASSERT_TRUE(std::regex_match(r.out, parts,
                                 std::regex("chanmill ((\\d+\\.\\d+)\\.\\d+)\n"
                                            "(Chanmill-x64 v(\\d+\\.\\d+)\\.[^\n]+\n)")))
        << r.out;
    EXPECT_TRUE(usage.starts_with(parts[3].str())) << usage;
    EXPECT_EQ(parts[2], parts[4]);
}

TEST(Options, TheEndOfOptionsLeavesTheArgumentListAsItWas) {
    // The same missing file with and without "--" must fail in the same way, down to the text.
    const RunResult plain = runProgram({"no-such-file.ICF"});
    const RunResult ended = runProgram({"--", "no-such-file.ICF"});
    EXPECT_EQ(ended.code, plain.code);
    EXPECT_EQ(ended.err, plain.err);

    EXPECT_EQ(runProgram({"--"}).code, 1) << "no file names: usage";
    const RunResult file = runProgram({"--", "--help"});
    EXPECT_EQ(file.code, 2);
    EXPECT_EQ(withoutBanner(file.err), "*** File not found: '--help' ***\n");
    // Four file words alone are a parameter error with code 3; --version before or after too many
    // words still wins and gives 0.
    EXPECT_EQ(runProgram({"--version", "a", "b", "c", "d"}).code, 0);
    EXPECT_EQ(runProgram({"a", "b", "c", "d"}).code, 3) << "four file words";
    EXPECT_EQ(runProgram({"a", "b", "c", "--version"}).code, 0) << "an option anywhere";
}

}  // namespace chanmill::test
