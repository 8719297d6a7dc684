#include "check.h"
#include "fixtures.h"
#include "run.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <iconv.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// The tests' own support: the runner, the fixtures and the checks.
using namespace testsupport;

namespace {

const Command tested = program("countoff");

const std::string prompt = "input n:\n";
const std::string bad_n = "countoff: n must be a whole number from 1 to 100\n";

// The GBK result line around the survivor's number.
std::string result_line(int survivor) {
    return "\xD7\xEE\xBA\xF3\xC1\xF4\xCF\xC2\xB5\xC4\xCA\xC7" + std::to_string(survivor) +
           "\xBA\xC5\n";
}

struct Case {
    const char *name;
    const char *input;
    int survivor;
};

void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

class Survivor : public testing::TestWithParam<Case> {};

TEST_P(Survivor, PromptThenResultLine) {
    auto r = run(tested, GetParam().input);
    EXPECT_TRUE(same_text(r.out, as_written(prompt + result_line(GetParam().survivor))));
    EXPECT_TRUE(same_text(r.err, ""));
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(WorkedTable, Survivor,
                         testing::Values(Case{"n1", "1\n", 1}, Case{"n2", "2\n", 2},
                                         Case{"n3", "3\n", 2}, Case{"n4", "4\n", 1},
                                         Case{"n5", "5\n", 4}, Case{"n6", "6\n", 1},
                                         Case{"n7", "7\n", 4}, Case{"n8", "8\n", 7},
                                         Case{"n9", "9\n", 1}, Case{"n10", "10\n", 4},
                                         Case{"n41", "41\n", 31}, Case{"n100", "100\n", 91}),
                         case_name<Case>);

// What a "%d" scan accepts stays accepted.
INSTANTIATE_TEST_SUITE_P(
    ScanForms, Survivor,
    testing::Values(Case{"NoLineEnd", "10", 4}, Case{"LeadingBlanks", "  \n\t 10\n", 4},
                    Case{"PlusSign", "+10\n", 4}, Case{"TrailingWord", "10 people\n", 4},
                    Case{"TrailingLetters", "10abc", 4}, Case{"LeadingZeros", "007\n", 4},
                    Case{"ManyLeadingZeros", "0000000000000000000000000000000000000010\n", 4},
                    Case{"OtherWhiteSpace", "\v\f\r 10", 4}),
    case_name<Case>);

// The input is sent only once the prompt has arrived, as a person would type it.
TEST(Countoff, PromptShowsBeforeInputIsRead) {
    Options o;
    o.input = "10\n";
    o.input_after = as_written(prompt);
    auto r = run(tested, o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_TRUE(same_text(r.out, as_written(prompt + result_line(4))));
    EXPECT_EQ(r.status, 0);
}

TEST(Countoff, WholeOutputForTen) {
    auto r = run(tested, "10\n");
    EXPECT_TRUE(
        same_text(r.out, as_written("input n:\n\xD7\xEE\xBA\xF3\xC1\xF4\xCF\xC2\xB5\xC4\xCA\xC7"
                                    "4\xBA\xC5\n")));
    EXPECT_EQ(r.status, 0);
}

// Every roster size against the closed recurrence J(1) = 0, J(m) = (J(m-1) + 3) mod m.
class EveryRosterSize : public testing::TestWithParam<int> {};

TEST_P(EveryRosterSize, MatchesRecurrence) {
    int last = 0;
    for (int m = 2; m <= GetParam(); m++) {
        last = (last + 3) % m;
    }
    auto r = run(tested, std::to_string(GetParam()) + "\n");
    EXPECT_TRUE(same_text(r.out, as_written(prompt + result_line(last + 1))));
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Countoff, EveryRosterSize, testing::Range(1, 101),
                         [](const testing::TestParamInfo<int> &p) {
                             return "n" + std::to_string(p.param);
                         });

struct Bad {
    const char *name;
    const char *input;
};

void PrintTo(const Bad &c, std::ostream *os) {
    *os << c.name;
}

class BadInput : public testing::TestWithParam<Bad> {};

TEST_P(BadInput, RejectedWithoutResult) {
    auto r = run(tested, GetParam().input);
    EXPECT_TRUE(same_text(r.out, as_written(prompt)));
    EXPECT_TRUE(same_text(r.err, as_written(bad_n)));
    EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Countoff, BadInput,
    testing::Values(Bad{"Empty", ""}, Bad{"OnlyBlanks", "\n  \n"}, Bad{"Letters", "abc\n"},
                    Bad{"LetterFirst", "x10\n"}, Bad{"LonePlus", "+\n"}, Bad{"LoneMinus", "-\n"},
                    Bad{"TwoSigns", "+-5\n"}, Bad{"Zero", "0\n"}, Bad{"MinusZero", "-0\n"},
                    Bad{"MinusOne", "-1\n"}, Bad{"MinusTen", "-10\n"},
                    Bad{"OneOverRoster", "101\n"}, Bad{"Thousand", "1000\n"},
                    Bad{"IntMax", "2147483647\n"}, Bad{"IntMaxPlusOne", "2147483648\n"},
                    Bad{"WrapsToTen", "4294967306\n"}, // 10 in 32 bits
                    Bad{"NegativeWrapsToTen", "-4294967286\n"},
                    Bad{"TwentySixDigits", "99999999999999999999999999\n"},
                    Bad{"BlankAfterPlus", "+ 5\n"}, Bad{"BlankAfterMinus", "- 5\n"}),
    case_name<Bad>);

TEST(Countoff, UnreadableInputIsReported) {
    Options o;
    o.unreadable_input = true;
    auto r = run(tested, o);
    EXPECT_TRUE(same_text(r.out, as_written(prompt)));
    EXPECT_TRUE(testsupport::is_diagnostic(
        r.err, "countoff: read error: ", testsupport::unreadable_input_errno));
    EXPECT_EQ(r.status, 1);
}

// The first failure is the one reported. Where the prompt cannot be written,
// that is the write, even before bad input, and nothing is read; where the
// prompt is written and the result line is not, it is the result line. (An
// ordinary run with a failing output is in the programs' shared table.)
struct Failing {
    const char *name;
    Output output;
    const char *input;
};

void PrintTo(const Failing &c, std::ostream *os) {
    *os << c.name;
}

class WriteFailure : public testing::TestWithParam<Failing> {};

TEST_P(WriteFailure, FirstFailureReported) {
    Options o;
    o.input = GetParam().input;
    o.output = GetParam().output;
    o.output_limit = as_written(prompt).size(); // the prompt, and no more
    o.input_after = as_written(prompt);         // so the result line comes after the cut
    auto r = run(tested, o);
    EXPECT_TRUE(same_text(r.out, o.output == Output::limited ? as_written(prompt) : ""));
    EXPECT_TRUE(testsupport::is_diagnostic(
        r.err, "countoff: write error: ", testsupport::write_errnos(o.output)));
    EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Countoff, WriteFailure,
                         testing::Values(Failing{"PromptToFullBeforeBadInput", Output::full, "abc"},
                                         Failing{"PromptToClosedBeforeBadInput", Output::closed,
                                                 "abc"},
                                         Failing{"ResultLineBeyondLimit", Output::limited, "10\n"}),
                         case_name<Failing>);

// The result line is GBK bytes, but at a terminal it is written in the
// terminal's code set, as the C library resolves the locale: the first of
// LC_ALL, LC_CTYPE and LANG that is set and not empty, from the locales made
// for the tests. The C locale, by any of the names of its code set, means
// UTF-8. A locale that cannot be set, for it is not there or for want of
// descriptors or memory, is taken at its name's word: the code set after
// its '.', and UTF-8 where it names none; GBK where iconv cannot reach that
// code set, as for want of the same descriptors or memory.
enum class Line : std::uint8_t { gbk, utf8, euc_jp };

struct Shown {
    const char *name;
    Output output;
    std::vector<std::string> env;
    Line line;
    Lack lack = Lack::nothing; // descriptors to open, or memory to map a locale
};

void PrintTo(const Shown &c, std::ostream *os) {
    *os << c.name;
}

#ifndef _WIN32
// The locales made for the tests, in the byte order of the programs' machine:
// a cross build names them in CONSOLETOOLS_LOCALES; or empty.
std::string made_locales() {
    const char *made = std::getenv("CONSOLETOOLS_LOCALES");
#ifdef LOCALES
    return made != nullptr ? made : LOCALES;
#else
    return made != nullptr ? made : "";
#endif
}

// Why the programs' C library cannot convert to EUC-JP, or empty where it can.
// A cross build says so in CONSOLETOOLS_NO_CONVERTERS (a cross toolchain's C
// library comes without its code set converters); a native build's programs
// share the tests' own C library.
std::string missing_converters() {
    if (const char *why = std::getenv("CONSOLETOOLS_NO_CONVERTERS")) {
        return why;
    }
    const iconv_t cd = iconv_open("EUC-JP", "UTF-8");
    if (cd == iconv_t(-1)) { // NOLINT(performance-no-int-to-ptr): iconv_open's failure value
        return "this C library has no converter to EUC-JP";
    }
    iconv_close(cd);
    return "";
}
#endif

class ResultLine : public testing::TestWithParam<Shown> {};

TEST_P(ResultLine, InTheTerminalsCodeSet) {
    if (GetParam().output == Output::terminal && !testsupport::has_terminal) {
        GTEST_SKIP() << "no pseudo-terminal here";
    }
#if defined(_WIN32)
    GTEST_SKIP() << "on Windows no locale is read: a console gets text, anything else GBK";
#else
    const std::string locales = made_locales();
    if (locales.empty()) {
        GTEST_SKIP() << "no locales made for the tests (they need Debian's package locales)";
    }
    const std::string converters = missing_converters();
    if (GetParam().line == Line::euc_jp && !converters.empty()) {
        GTEST_SKIP() << converters;
    }
    Options o;
    o.input = "10\n";
    o.output = GetParam().output;
    o.env = {"LOCPATH=" + locales, "LC_ALL", "LC_CTYPE", "LANG"};
    o.env.insert(o.env.end(), GetParam().env.begin(), GetParam().env.end());
    const std::string unsupported = testsupport::leave_without(o, tested, GetParam().lack);
    if (!unsupported.empty()) {
        GTEST_SKIP() << unsupported;
    }
    auto r = run(tested, o);
    if (GetParam().lack != Lack::nothing &&
        r.err.find("cannot be preloaded") != std::string::npos) {
        GTEST_SKIP() << "the programs are not of this machine's kind: " << r.err;
    }
    const std::string lines[] = {
        result_line(4),
        "\xE6\x9C\x80\xE5\x90\x8E\xE7\x95\x99\xE4\xB8\x8B\xE7\x9A\x84\xE6\x98\xAF"
        "4\xE5\x8F\xB7\n",
        "\xBA\xC7\xB9\xA1\xCE\xB1\xB2\xBC\xC5\xAA\xC0\xA7"
        "4\xB9\xE6\n"};
    EXPECT_TRUE(same_text(r.out, as_written(prompt + lines[static_cast<int>(GetParam().line)])));
    EXPECT_TRUE(same_text(r.err, ""));
    EXPECT_EQ(r.status, 0);
#endif
}

constexpr Output terminal = Output::terminal;

INSTANTIATE_TEST_SUITE_P(
    Countoff, ResultLine,
    testing::Values(
        Shown{"NoLocale", terminal, {}, Line::utf8}, Shown{"C", terminal, {"LC_ALL=C"}, Line::utf8},
        Shown{"Posix", terminal, {"LC_ALL=POSIX"}, Line::utf8},
        Shown{"CUtf8", terminal, {"LC_ALL=C.UTF-8"}, Line::utf8},
        Shown{"AsciiByAnotherName", terminal, {"LC_ALL=C.US-ASCII"}, Line::utf8},
        Shown{"NotInstalled", terminal, {"LC_ALL=fr_FR.UTF-8"}, Line::utf8},
        Shown{"NotInstalledNormalised", terminal, {"LC_ALL=fr_FR.utf8"}, Line::utf8},
        Shown{"NotInstalledNoCodeSet", terminal, {"LC_ALL=fr_FR"}, Line::utf8},
        Shown{"NotInstalledGb2312", terminal, {"LC_ALL=zh_CN.gb2312"}, Line::gbk},
        Shown{"NotInstalledEucJp", terminal, {"LC_ALL=ja_JP.eucJP"}, Line::euc_jp},
        Shown{"NotInstalledLatin1", terminal, {"LC_ALL=fr_FR.ISO-8859-1"}, Line::gbk},
        Shown{"NoSuchCodeSet", terminal, {"LC_ALL=C.UTF-8x"}, Line::gbk},
        Shown{"OnlyLatin1Installed", terminal, {"LANG=de_DE.UTF-8"}, Line::utf8},
        Shown{"Modifier", terminal, {"LC_ALL=de_DE.UTF-8@euro"}, Line::utf8},
        Shown{"Gbk", terminal, {"LC_ALL=zh_CN.GBK"}, Line::gbk},
        Shown{"Gb18030", terminal, {"LC_ALL=zh_CN.GB18030"}, Line::gbk},
        Shown{"EucJp", terminal, {"LC_ALL=ja_JP.EUC-JP"}, Line::euc_jp},
        Shown{"Latin1LacksTheCharacters", terminal, {"LC_ALL=en_US.ISO-8859-1"}, Line::gbk},
        Shown{"LcAllFirst", terminal, {"LC_ALL=zh_CN.GBK", "LC_CTYPE=C.UTF-8"}, Line::gbk},
        Shown{"LcCtypeBeforeLang", terminal, {"LC_CTYPE=zh_CN.GBK", "LANG=C.UTF-8"}, Line::gbk},
        Shown{"EmptyLcAllSkipped", terminal, {"LC_ALL=", "LANG=zh_CN.GBK"}, Line::gbk},
        Shown{"Lang", terminal, {"LANG=ja_JP.EUC-JP"}, Line::euc_jp},
        Shown{"GbkNotLoaded", terminal, {"LC_ALL=zh_CN.GBK"}, Line::gbk, Lack::descriptors},
        Shown{"EucJpNotLoaded", terminal, {"LC_ALL=ja_JP.EUC-JP"}, Line::gbk, Lack::descriptors},
        Shown{"Utf8NotLoaded", terminal, {"LC_ALL=C.UTF-8"}, Line::utf8, Lack::descriptors},
        Shown{"NoCodeSetNotLoaded", terminal, {"LC_ALL=de_DE"}, Line::utf8, Lack::descriptors},
        Shown{"GbkNoMemory", terminal, {"LC_ALL=zh_CN.GBK"}, Line::gbk, Lack::memory},
        Shown{"EucJpNoMemory", terminal, {"LC_ALL=ja_JP.EUC-JP"}, Line::gbk, Lack::memory},
        Shown{"PipeUtf8", Output::pipe, {"LC_ALL=C.UTF-8"}, Line::gbk},
        Shown{"PipeEucJp", Output::pipe, {"LC_ALL=ja_JP.EUC-JP"}, Line::gbk}),
    case_name<Shown>);

} // namespace
