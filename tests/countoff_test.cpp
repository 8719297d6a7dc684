#include "run.h"

#include <gtest/gtest.h>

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

struct Case {
    const char *name;
    const char *input;
    int survivor;
};

std::string case_name(const testing::TestParamInfo<Case> &p) {
    return p.param.name;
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
                         case_name);

// What a "%d" scan accepts stays accepted.
INSTANTIATE_TEST_SUITE_P(
    ScanForms, Survivor,
    testing::Values(Case{"NoLineEnd", "10", 4}, Case{"LeadingBlanks", "  \n\t 10\n", 4},
                    Case{"PlusSign", "+10\n", 4}, Case{"TrailingWord", "10 people\n", 4},
                    Case{"TrailingLetters", "10abc", 4}, Case{"LeadingZeros", "007\n", 4},
                    Case{"ManyLeadingZeros", "0000000000000000000000000000000000000010\n", 4},
                    Case{"OtherWhiteSpace", "\v\f\r 10", 4}),
    case_name);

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

class BadInput : public testing::TestWithParam<Case> {};

TEST_P(BadInput, RejectedWithoutResult) {
    auto r = run(PROGRAM, GetParam().input);
    EXPECT_TRUE(same_text(r.out, as_written(prompt)));
    EXPECT_TRUE(same_text(r.err, as_written(bad_n)));
    EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Countoff, BadInput,
    testing::Values(Case{"Empty", "", 0}, Case{"OnlyBlanks", "\n  \n", 0},
                    Case{"Letters", "abc\n", 0}, Case{"LetterFirst", "x10\n", 0},
                    Case{"LonePlus", "+\n", 0}, Case{"LoneMinus", "-\n", 0},
                    Case{"TwoSigns", "+-5\n", 0}, Case{"Zero", "0\n", 0},
                    Case{"MinusZero", "-0\n", 0}, Case{"MinusOne", "-1\n", 0},
                    Case{"MinusTen", "-10\n", 0}, Case{"OneOverRoster", "101\n", 0},
                    Case{"Thousand", "1000\n", 0}, Case{"IntMax", "2147483647\n", 0},
                    Case{"IntMaxPlusOne", "2147483648\n", 0},
                    Case{"WrapsToTen", "4294967306\n", 0}, // wraps to 10 in 32 bits
                    Case{"NegativeWrapsToTen", "-4294967286\n", 0},
                    Case{"TwentySixDigits", "99999999999999999999999999\n", 0},
                    Case{"BlankAfterPlus", "+ 5\n", 0}, Case{"BlankAfterMinus", "- 5\n", 0}),
    case_name);

TEST(Countoff, UnreadableInputIsReported) {
    Options o;
    o.unreadable_input = true;
    auto r = run(PROGRAM, o);
    EXPECT_TRUE(same_text(r.out, as_written(prompt)));
    EXPECT_TRUE(testsupport::is_diagnostic(
        r.err, "countoff: read error: ", testsupport::unreadable_input_errno));
    EXPECT_EQ(r.status, 1);
}

class WriteFailure : public testing::TestWithParam<Output> {};

// The first failure is reported: where the prompt cannot be written, that is
// the write, even before bad input.
TEST_P(WriteFailure, ReportedWithStatusOne) {
    for (const char *input : {"10\n", "abc"}) {
        Options o;
        o.input = input;
        o.output = GetParam();
        // A limited output takes the prompt and fails on the result line.
        o.output_limit = as_written(prompt).size();
        if (GetParam() == Output::limited && input[0] == 'a') {
            continue; // the prompt is written, so bad input is the first failure
        }
        auto r = run(PROGRAM, o);
        EXPECT_TRUE(same_text(r.out, GetParam() == Output::limited ? as_written(prompt) : ""));
        EXPECT_TRUE(testsupport::is_diagnostic(
            r.err, "countoff: write error: ", testsupport::write_errnos(GetParam())))
            << "input " << input;
        EXPECT_EQ(r.status, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Countoff, WriteFailure,
                         testing::Values(Output::full, Output::closed, Output::limited),
                         testing::PrintToStringParamName());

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
    [](const testing::TestParamInfo<Shown> &p) { return std::string(p.param.name); });

TEST(Countoff, HelpAndVersion) {
    testsupport::expect_help_and_version(PROGRAM, "countoff");
}

class OtherArguments : public testing::TestWithParam<testsupport::Arguments> {};

TEST_P(OtherArguments, Ignored) {
    Options o;
    o.args = GetParam().args;
    o.input = "10\n";
    auto r = run(PROGRAM, o);
    EXPECT_TRUE(same_text(r.out, as_written(prompt + result_line(4))));
    EXPECT_TRUE(same_text(r.err, ""));
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Countoff, OtherArguments,
                         testing::ValuesIn(testsupport::ignored_arguments()),
                         testsupport::arguments_name);

} // namespace
