#include "check.h"
#include "run.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using testsupport::as_written;
using testsupport::Options;
using testsupport::Output;
using testsupport::run;
using testsupport::same_text;

namespace {

const std::string prompt = "input n:\n";
const std::string bad_n = "countoff: n must be a whole number from 1 to 100\n";

// The GBK result line around the survivor's number.
std::string result_line(int survivor) {
    return "\xD7\xEE\xBA\xF3\xC1\xF4\xCF\xC2\xB5\xC4\xCA\xC7" + std::to_string(survivor) +
           "\xBA\xC5\n";
}

// Every table's cases print, and are named, by their name.
template <typename Case> std::string case_name(const testing::TestParamInfo<Case> &p) {
    return p.param.name;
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
    auto r = run(PROGRAM, GetParam().input);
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
    auto r = run(PROGRAM, o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_TRUE(same_text(r.out, as_written(prompt + result_line(4))));
    EXPECT_EQ(r.status, 0);
}

TEST(Countoff, WholeOutputForTen) {
    auto r = run(PROGRAM, "10\n");
    EXPECT_TRUE(
        same_text(r.out, as_written("input n:\n\xD7\xEE\xBA\xF3\xC1\xF4\xCF\xC2\xB5\xC4\xCA\xC7"
                                    "4\xBA\xC5\n")));
    EXPECT_EQ(r.status, 0);
}

// Every roster size against the closed recurrence J(1) = 0, J(m) = (J(m-1) + 3) mod m.
TEST(Countoff, EveryRosterSizeMatchesRecurrence) {
    int last = 0;
    for (int n = 1; n <= 100; n++) {
        if (n > 1) {
            last = (last + 3) % n;
        }
        auto r = run(PROGRAM, std::to_string(n) + "\n");
        EXPECT_TRUE(same_text(r.out, as_written(prompt + result_line(last + 1)))) << "n = " << n;
        EXPECT_EQ(r.status, 0) << "n = " << n;
    }
}

struct Bad {
    const char *name;
    const char *input;
};

void PrintTo(const Bad &c, std::ostream *os) {
    *os << c.name;
}

class BadInput : public testing::TestWithParam<Bad> {};

TEST_P(BadInput, RejectedWithoutResult) {
    auto r = run(PROGRAM, GetParam().input);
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
    auto r = run(PROGRAM, o);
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
    auto r = run(PROGRAM, o);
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

// The result line is GBK bytes, but a person at a UTF-8 terminal reads it in
// UTF-8. The locale is the first of LC_ALL, LC_CTYPE and LANG that is set.
struct Shown {
    const char *name;
    Output output;
    std::vector<std::string> env;
    bool utf8;
};

void PrintTo(const Shown &c, std::ostream *os) {
    *os << c.name;
}

class ResultLine : public testing::TestWithParam<Shown> {};

TEST_P(ResultLine, InTheTerminalsEncoding) {
    if (GetParam().output == Output::terminal && !testsupport::has_terminal) {
        GTEST_SKIP() << "no pseudo-terminal here";
    }
    Options o;
    o.input = "10\n";
    o.output = GetParam().output;
    o.env = GetParam().env;
    auto r = run(PROGRAM, o);
    const std::string utf8 =
        "\xE6\x9C\x80\xE5\x90\x8E\xE7\x95\x99\xE4\xB8\x8B\xE7\x9A\x84\xE6\x98\xAF"
        "4\xE5\x8F\xB7\n";
    EXPECT_TRUE(same_text(r.out, as_written(prompt + (GetParam().utf8 ? utf8 : result_line(4)))));
    EXPECT_TRUE(same_text(r.err, ""));
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Countoff, ResultLine,
    testing::Values(
        Shown{"TerminalUtf8", Output::terminal, {"LC_ALL=C.UTF-8"}, true},
        Shown{"TerminalUtf8Spelt", Output::terminal, {"LC_ALL=en_US.utf8@euro"}, true},
        Shown{"TerminalC", Output::terminal, {"LC_ALL=C"}, false},
        Shown{"TerminalGbk", Output::terminal, {"LC_ALL=zh_CN.GBK"}, false},
        Shown{"TerminalGb18030",
              Output::terminal,
              {"LC_ALL", "LC_CTYPE=zh_CN.GB18030", "LANG=C.UTF-8"},
              false},
        Shown{"TerminalLang", Output::terminal, {"LC_ALL", "LC_CTYPE", "LANG=zh_CN.UTF-8"}, true},
        Shown{
            "TerminalEmptyLcAll", Output::terminal, {"LC_ALL=", "LC_CTYPE", "LANG=C.UTF-8"}, true},
        Shown{"TerminalNoLocale", Output::terminal, {"LC_ALL", "LC_CTYPE", "LANG"}, false},
        Shown{"PipeUtf8", Output::pipe, {"LC_ALL=C.UTF-8"}, false}),
    case_name<Shown>);

} // namespace
