// The process helper's own checks: what the program tests rely on it to catch.
#include "check.h"
#include "runner.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

using testsupport::as_written;
using testsupport::is_diagnostic;

namespace {

TEST(Helper, SignalIsNotSuccess) {
    testsupport::Options o;
    o.args = {"signal"};
    o.signal_expected = true;
    auto r = testsupport::run(MISBEHAVE, o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_NE(r.status, 0);
#ifndef _WIN32
    EXPECT_EQ(r.signal, SIGTERM); // Windows has no signals: raise exits with status 3
    EXPECT_EQ(r.status, -1);
#endif
}

TEST(Helper, DiagnosticIsOneExactLine) {
    const std::string reason = std::strerror(ENOENT);
    EXPECT_TRUE(is_diagnostic(as_written("p: x: " + reason + "\n"), "p: x: ", ENOENT));
    EXPECT_FALSE(is_diagnostic(as_written("q: x: " + reason + "\n"), "p: x: ", ENOENT));
    EXPECT_FALSE(is_diagnostic(as_written("p: x: " + reason + "\nmore\n"), "p: x: ", ENOENT));
    EXPECT_FALSE(is_diagnostic("p: x: " + reason, "p: x: ", ENOENT));
    EXPECT_FALSE(is_diagnostic(as_written("p: x: " + std::string(std::strerror(0)) + "\n"),
                               "p: x: ", ENOENT));
    EXPECT_FALSE(is_diagnostic(as_written("p: x: \n"), "p: x: ", ENOENT));
}

// A program that writes forever is stopped at the cap, and the test fails
// with one short message.
TEST(Helper, EndlessOutputIsStoppedAndFails) {
    testsupport::Options o;
    o.args = {"endless"};
    testing::TestPartResultArray failures;
    testsupport::Result r;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        r = testsupport::run(MISBEHAVE, o);
    }
    EXPECT_TRUE(r.too_long);
    EXPECT_FALSE(r.timed_out);
    EXPECT_LE(r.out.size(), testsupport::max_output + 65536);
    ASSERT_EQ(failures.size(), 1);
    const std::string message = failures.GetTestPartResult(0).message();
    EXPECT_NE(
        message.find("output longer than " + std::to_string(testsupport::max_output) + " bytes"),
        std::string::npos)
        << message;
}

// A limited output that the program never fills takes all it writes: its
// input is fed while the output is read, so a program that asks and then
// reads is answered.
TEST(Helper, LimitLargerThanTheOutputTakesItAll) {
    testsupport::Options o;
    o.args = {"echo"};
    o.input = "hi\n";
    o.output = testsupport::Output::limited;
    o.output_limit = 1000;
    auto r = testsupport::run(MISBEHAVE, o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_TRUE(testsupport::same_text(r.out, as_written("say:\nhi\n")));
    EXPECT_EQ(r.status, 0);
}

// Each way a process can fail to end as a program should is named in the one
// failure it makes.
struct Broken {
    const char *name;
    const char *program;
    const char *arg;
    std::string message;
    std::chrono::milliseconds time_limit = testsupport::default_time_limit();
};

void PrintTo(const Broken &c, std::ostream *os) {
    *os << c.name;
}

class BrokenProcess : public testing::TestWithParam<Broken> {};

TEST_P(BrokenProcess, NamedInTheFailure) {
    testsupport::Options o;
    o.args = {GetParam().arg};
    o.time_limit = GetParam().time_limit;
    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        testsupport::run(GetParam().program, o);
    }
    ASSERT_EQ(failures.size(), 1);
    const std::string message = failures.GetTestPartResult(0).message();
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
}

const std::vector<Broken> broken = {
    // A limit of its own, so that the case takes a moment and not the usual limit.
    {"Hangs", MISBEHAVE, "hang", "timed out after 0.3 s", std::chrono::milliseconds(300)},
#ifndef _WIN32 // Windows has no signals
    {"Signal", MISBEHAVE, "signal", "killed by signal " + testsupport::signal_name(SIGTERM)},
#endif
    {"Missing", MISBEHAVE "-missing", "", "could not be started: "},
};

INSTANTIATE_TEST_SUITE_P(Helper, BrokenProcess, testing::ValuesIn(broken),
                         testsupport::case_name<Broken>);

// A long output that differs in one line is reported by that line alone.
TEST(Helper, LongOutputsDifferByTheirFirstLine) {
    std::string expected;
    for (int i = 0; i < 200000; i++) {
        expected += std::to_string(i) + "\tA65\t\n";
    }
    std::string actual = expected;
    actual[expected.find("\n150000\t") + 8] = 'B';
    auto same = testsupport::same_text(actual, expected);
    EXPECT_FALSE(same);
    EXPECT_EQ(std::string(same.message()),
              "output differs at line 150001 (" + std::to_string(actual.size()) + " bytes, " +
                  std::to_string(expected.size()) +
                  " expected)\n  expected: \"150000\\tA65\\t\\n\"\n  actual:   "
                  "\"150000\\tB65\\t\\n\"");
    EXPECT_FALSE(testsupport::same_text(expected + "x", expected));
    EXPECT_FALSE(testsupport::same_text("", expected));
    const std::string ten_megabytes(std::size_t{10} << 20, 'x');
    EXPECT_LT(std::string(testsupport::same_text(ten_megabytes, "").message()).size(), 400u);
}

} // namespace
