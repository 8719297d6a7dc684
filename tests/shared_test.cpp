// What the three programs share, as one table: the programs are its rows, and
// each test below is a column, cut into cells by its arguments or outputs:
// --help, --version, a failing output for either, other arguments ignored, a
// failing output on an ordinary run, an output whose reader has gone, and a
// close of the output that fails after every write has succeeded.
#include "check.h"
#include "fixtures.h"
#include "run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using testsupport::as_written;
using testsupport::Fault;
using testsupport::Options;
using testsupport::Output;
using testsupport::same_text;

namespace {

// A program and one ordinary run of it.
struct Program {
    const char *name;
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
    return testsupport::run(testsupport::program(p.name), o);
}

// The three programs, each with one ordinary run.
const std::vector<Program> programs = {
    {"countoff", "10\n", "",
     "input n:\n\xD7\xEE\xBA\xF3\xC1\xF4\xCF\xC2\xB5\xC4\xCA\xC7"
     "4\xBA\xC5\n"},
    {"chardump", "", "AB", "0\tA65\t\n1\tB66\t\n2\t\xFF-1\t\n2\n"},
    {"greet", "", "", "hello\n"},
};

// A column of the table: one argument list, named.
struct Args {
    const char *name;
    std::vector<std::string> args;
};

void PrintTo(const Args &a, std::ostream *os) {
    *os << a.name;
}

// A cell is named by its program and its column.
template <typename Column>
std::string cell_name(const testing::TestParamInfo<std::tuple<Program, Column>> &p) {
    return std::string(std::get<0>(p.param).name) + "_" +
           testing::PrintToString(std::get<1>(p.param));
}

using Cell = std::tuple<Program, Args>;

class Help : public testing::TestWithParam<Cell> {};

// In the GNU layout, which the shells' generic completion reads (bash's
// _longopt, zsh's _gnu_generic): the usage line, then each option on a line
// of its own that starts with blanks and the option.
TEST_P(Help, NamesTheOptionsAndTheManual) {
    const auto &[program, args] = GetParam();
    const std::string name = program.name;
    Options o;
    o.args = args.args;
    auto r = run(program, o);
    EXPECT_EQ(r.out.rfind(as_written("Usage: " + name + " [OPTION]\n"), 0), 0u)
        << testsupport::shown(r.out);
    std::vector<std::string> options;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        if (line.rfind(' ', 0) == 0 && words >> first) {
            options.push_back(first);
        }
    }
    EXPECT_EQ(options, (std::vector<std::string>{"--help", "--version"}))
        << testsupport::shown(r.out);
    EXPECT_NE(r.out.find("man " + name), std::string::npos) << testsupport::shown(r.out);
    EXPECT_EQ(r.out.empty() ? 0 : r.out.back(), '\n');
    EXPECT_TRUE(same_text(r.err, ""));
    EXPECT_EQ(r.status, 0);
}

const std::vector<Args> helps = {
    {"help", {"--help"}},
#ifdef _WIN32
    {"slash", {"/?"}}, // as Windows console programs have it
#endif
};

INSTANTIATE_TEST_SUITE_P(Programs, Help,
                         testing::Combine(testing::ValuesIn(programs), testing::ValuesIn(helps)),
                         cell_name<Args>);

class Version : public testing::TestWithParam<Program> {};

// The name and number, then LICENSE's copyright line and the licence's name,
// as GNU tools print them.
TEST_P(Version, IsNameAndNumber) {
    Options o;
    o.args = {"--version"};
    auto r = run(GetParam(), o);
    EXPECT_TRUE(
        same_text(r.out, as_written(GetParam().name + std::string(" ") +
                                    CONSOLETOOLS_VERSION "\n" CONSOLETOOLS_COPYRIGHT
                                                         "\nLicense: " CONSOLETOOLS_LICENSE "\n")));
    EXPECT_TRUE(same_text(r.err, ""));
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, Version, testing::ValuesIn(programs),
                         testsupport::case_name<Program>);

class HelpOrVersionToFullOutput : public testing::TestWithParam<Cell> {};

TEST_P(HelpOrVersionToFullOutput, WriteErrorReported) {
    const auto &[program, args] = GetParam();
    Options o;
    o.args = args.args;
    o.output = Output::full;
    auto r = run(program, o);
    EXPECT_TRUE(testsupport::is_diagnostic(r.err, program.name + std::string(": write error: "),
                                           testsupport::write_errnos(Output::full)));
    EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Programs, HelpOrVersionToFullOutput,
                         testing::Combine(testing::ValuesIn(programs),
                                          testing::Values(Args{"help", {"--help"}},
                                                          Args{"version", {"--version"}})),
                         cell_name<Args>);

// Anything but a lone --help or --version changes nothing.
class OtherArguments : public testing::TestWithParam<Cell> {};

TEST_P(OtherArguments, Ignored) {
    const auto &[program, args] = GetParam();
    Options o;
    o.args = args.args;
    auto r = run(program, o);
    EXPECT_TRUE(same_text(r.out, as_written(program.output)));
    EXPECT_TRUE(same_text(r.err, ""));
    EXPECT_EQ(r.status, 0);
}

const std::vector<Args> ignored = {
    {"ShortH", {"-h"}},
    {"UpperCaseHelp", {"--HELP"}},
    {"HelpMe", {"--helpme"}},
    {"VersionWithValue", {"--version=1"}},
    {"HelpThenMore", {"--help", "x"}},
    {"VersionSecond", {"x", "--version"}},
    {"Dash", {"-"}},
    {"Empty", {""}},
#ifndef _WIN32
    {"Slash", {"/?"}}, // help only on Windows
#endif
};

INSTANTIATE_TEST_SUITE_P(Programs, OtherArguments,
                         testing::Combine(testing::ValuesIn(programs), testing::ValuesIn(ignored)),
                         cell_name<Args>);

class FailingOutput : public testing::TestWithParam<std::tuple<Program, Output>> {};

TEST_P(FailingOutput, WriteErrorReported) {
    const auto &[program, output] = GetParam();
    Options o;
    o.output = output;
    auto r = run(program, o);
    EXPECT_TRUE(testsupport::is_diagnostic(r.err, program.name + std::string(": write error: "),
                                           testsupport::write_errnos(output)));
    EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Programs, FailingOutput,
                         testing::Combine(testing::ValuesIn(programs),
                                          testing::Values(Output::full, Output::closed)),
                         cell_name<Output>);

// An output that takes no bytes, where each write returns 0 (a full FUSE
// file system may do that): the C library's stdio would try again for ever,
// and each program ends as cat does, with one line and status 1.
class OutputTakesNothing : public testing::TestWithParam<Program> {};

TEST_P(OutputTakesNothing, EndsWithNoSpaceLeft) {
    const std::string unsupported = testsupport::fault_unsupported(Fault::write_output_nothing);
    if (!unsupported.empty()) {
        GTEST_SKIP() << unsupported;
    }
    Options o;
    o.fault = Fault::write_output_nothing;
    auto r = run(GetParam(), o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_TRUE(same_text(r.out, ""));
    EXPECT_TRUE(testsupport::is_diagnostic(r.err, GetParam().name + std::string(": write error: "),
                                           ENOSPC));
    EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Programs, OutputTakesNothing, testing::ValuesIn(programs),
                         testsupport::case_name<Program>);

// When the reader of the output has gone (as with head), SIGPIPE ends each
// program on Linux, as it ends other Unix tools, without a message, and a
// shell shows status 141; Windows, which has no signals, reports the write
// error.
class ReaderGone : public testing::TestWithParam<Program> {};

TEST_P(ReaderGone, EndsAsTheManualSays) {
    Options o;
    o.output = Output::no_reader;
    o.signal_expected = true;
    auto r = run(GetParam(), o);
#ifdef _WIN32
    EXPECT_TRUE(testsupport::is_diagnostic(r.err, GetParam().name + std::string(": write error: "),
                                           testsupport::write_errnos(o.output)));
    EXPECT_EQ(r.status, 1);
#else
    EXPECT_EQ(r.signal, SIGPIPE) << "status " << r.status;
    EXPECT_TRUE(same_text(r.err, ""));
#endif
}

INSTANTIATE_TEST_SUITE_P(Programs, ReaderGone, testing::ValuesIn(programs),
                         testsupport::case_name<Program>);

// A file system may fail the close of a file after every write to it has
// succeeded (NFS, for a full disk or a quota): that is a write error too, on
// an ordinary run and on --help or --version, after the same bytes.
class FailingClose : public testing::TestWithParam<Cell> {};

TEST_P(FailingClose, WriteErrorReported) {
    const std::string unsupported = testsupport::fault_unsupported(Fault::close_output);
    if (!unsupported.empty()) {
        GTEST_SKIP() << unsupported;
    }
    const auto &[program, args] = GetParam();
    Options o;
    o.args = args.args;
    o.fault = Fault::close_output;
    auto r = run(program, o);
    if (args.args.empty()) {
        EXPECT_TRUE(same_text(r.out, as_written(program.output)));
    } else {
        EXPECT_EQ(r.out.empty() ? 0 : r.out.back(), '\n');
    }
    EXPECT_TRUE(
        testsupport::is_diagnostic(r.err, program.name + std::string(": write error: "), EIO));
    EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Programs, FailingClose,
                         testing::Combine(testing::ValuesIn(programs),
                                          testing::Values(Args{"ordinary", {}},
                                                          Args{"help", {"--help"}},
                                                          Args{"version", {"--version"}})),
                         cell_name<Args>);

// Each write to standard output takes one byte at most, as a write may that a
// signal interrupts; or every other one is interrupted (EINTR) before it
// takes any, which is tried again: the same bytes, whole and in order.
class PiecemealOutput : public testing::TestWithParam<std::tuple<Program, Fault>> {};

TEST_P(PiecemealOutput, SameBytes) {
    const auto &[program, fault] = GetParam();
    const std::string unsupported = testsupport::fault_unsupported(fault);
    if (!unsupported.empty()) {
        GTEST_SKIP() << unsupported;
    }
    Options o;
    o.fault = fault;
    auto r = run(program, o);
    EXPECT_TRUE(same_text(r.out, as_written(program.output)));
    EXPECT_TRUE(same_text(r.err, ""));
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, PiecemealOutput,
                         testing::Combine(testing::ValuesIn(programs),
                                          testing::Values(Fault::write_output_bytewise,
                                                          Fault::write_output_interrupted)),
                         cell_name<Fault>);

#ifndef _WIN32 // the sources' text is the same on every platform: checked once
// A function that programs keep each a copy of is the same text in each, its
// comment too, but for the program's name: the definition of the function
// named in the source of the program, or empty where it has none.
std::string copy_of(const char *function, const std::string &program) {
    const std::string source = testsupport::read_file(std::filesystem::path(CONSOLETOOLS_SOURCE) /
                                                      program / (program + ".cpp"));
    std::smatch found;
    if (!std::regex_search(source, found,
                           std::regex("\nstatic [^(\n]*[ *]" + std::string(function) + "\\("))) {
        return "";
    }
    const auto at = static_cast<std::size_t>(found.position(0));
    const std::size_t start = source.rfind("\n\n", at), end = source.find("\n}\n", at);
    if (start == std::string::npos || end == std::string::npos) {
        return "";
    }
    std::string text = source.substr(start, end - start);
    for (std::size_t name; (name = text.find(program + ": ")) != std::string::npos;) {
        text.replace(name, program.size(), "PROGRAM");
    }
    return text;
}

TEST(Copies, Alike) {
    for (const char *function : {"write_all", "complain"}) {
        const std::string first = copy_of(function, "countoff");
        EXPECT_FALSE(first.empty()) << "countoff has no " << function;
        for (const char *program : {"chardump", "greet"}) {
            const std::string copy = copy_of(function, program);
            EXPECT_TRUE(copy.empty() || copy == first)
                << program << "'s " << function << " is not countoff's:\n"
                << copy << "\n"
                << first;
        }
    }
}
#endif

} // namespace
