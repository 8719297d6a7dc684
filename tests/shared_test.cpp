// What the three programs share, as one table: the programs are its rows, and
// each test below is a column: --help, --version, a failing output for either,
// other arguments ignored, and a failing output on an ordinary run.
#include "check.h"
#include "fixtures.h"
#include "run.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using testsupport::as_written;
using testsupport::Options;
using testsupport::Output;
using testsupport::same_text;

namespace {

// A program and one ordinary run of it.
struct Program {
    const char *name;
    const char *path;
    std::string input;  // its standard input
    std::string file;   // what "2.txt" in its working directory holds
    std::string output; // what it writes, before the text mode's line ends
};

void PrintTo(const Program &p, std::ostream *os) {
    *os << p.name;
}

// The ordinary run, with these options besides.
testsupport::Result run(const Program &p, Options o) {
    testsupport::TempDir dir;
    testsupport::write_file(dir.path() / "2.txt", p.file);
    o.dir = dir.path();
    o.input = p.input;
    return testsupport::run(p.path, o);
}

class Shared : public testing::TestWithParam<Program> {};

TEST_P(Shared, HelpNamesTheOptionsAndTheManual) {
    std::vector<std::string> helps = {"--help"};
#ifdef _WIN32
    helps.push_back("/?"); // as Windows console programs have it
#endif
    const std::string name = GetParam().name;
    for (const std::string &arg : helps) {
        Options o;
        o.args = {arg};
        auto r = run(GetParam(), o);
        EXPECT_EQ(r.out.rfind(as_written("usage: " + name + " [--help | --version]\n"), 0), 0u)
            << arg << ": " << testsupport::shown(r.out);
        EXPECT_NE(r.out.find("man " + name), std::string::npos) << testsupport::shown(r.out);
        EXPECT_EQ(r.out.empty() ? 0 : r.out.back(), '\n');
        EXPECT_TRUE(same_text(r.err, ""));
        EXPECT_EQ(r.status, 0);
    }
}

TEST_P(Shared, VersionIsNameAndNumber) {
    Options o;
    o.args = {"--version"};
    auto r = run(GetParam(), o);
    EXPECT_TRUE(same_text(
        r.out, as_written(GetParam().name + std::string(" ") + CONSOLETOOLS_VERSION "\n")));
    EXPECT_TRUE(same_text(r.err, ""));
    EXPECT_EQ(r.status, 0);
}

TEST_P(Shared, HelpOrVersionWriteErrorReported) {
    for (const char *arg : {"--help", "--version"}) {
        Options o;
        o.args = {arg};
        o.output = Output::full;
        auto r = run(GetParam(), o);
        EXPECT_TRUE(testsupport::is_diagnostic(r.err,
                                               GetParam().name + std::string(": write error: "),
                                               testsupport::write_errnos(Output::full)))
            << arg;
        EXPECT_EQ(r.status, 1) << arg;
    }
}

// Anything but a lone --help or --version changes nothing.
TEST_P(Shared, OtherArgumentsIgnored) {
    const std::vector<std::vector<std::string>> ignored = {
        {"-h"},          {"--HELP"},         {"--helpme"}, {"--version=1"},
        {"--help", "x"}, {"x", "--version"}, {"-"},        {""},
#ifndef _WIN32
        {"/?"}, // help only on Windows
#endif
    };
    for (const auto &args : ignored) {
        Options o;
        o.args = args;
        auto r = run(GetParam(), o);
        const std::string given = args.size() == 1 ? args[0] : args[0] + " " + args[1];
        EXPECT_TRUE(same_text(r.out, as_written(GetParam().output))) << "arguments: " << given;
        EXPECT_TRUE(same_text(r.err, "")) << "arguments: " << given;
        EXPECT_EQ(r.status, 0) << "arguments: " << given;
    }
}

TEST_P(Shared, WriteFailureReported) {
    for (Output output : {Output::full, Output::closed}) {
        Options o;
        o.output = output;
        auto r = run(GetParam(), o);
        EXPECT_TRUE(testsupport::is_diagnostic(r.err,
                                               GetParam().name + std::string(": write error: "),
                                               testsupport::write_errnos(output)))
            << testing::PrintToString(output);
        EXPECT_EQ(r.status, 1) << testing::PrintToString(output);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Shared,
    testing::Values(Program{"countoff", COUNTOFF, "10\n", "",
                            "input n:\n\xD7\xEE\xBA\xF3\xC1\xF4\xCF\xC2\xB5\xC4\xCA\xC7"
                            "4\xBA\xC5\n"},
                    Program{"chardump", CHARDUMP, "", "AB", "0\tA65\t\n1\tB66\t\n2\t\xFF-1\t\n2\n"},
                    Program{"greet", GREET, "", "", "hello\n"}),
    [](const testing::TestParamInfo<Program> &p) { return std::string(p.param.name); });

} // namespace
