// Runs a built program as a whole process and captures what it did: its
// standard input, working directory, environment, standard output and error,
// exit status, within a time and an output limit.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Where the program's standard output goes.
enum class Output {
    pipe,     // captured into Result::out
    full,     // every write fails: /dev/full, or on Windows a pipe nobody reads
    closed,   // no standard output at all
    limited,  // takes Options::output_limit bytes into Result::out, then every write fails
    terminal, // a pseudo-terminal in raw mode, captured into Result::out (not on Windows)
};

inline void PrintTo(Output output, std::ostream *os) {
    const char *names[] = {"pipe", "full", "closed", "limited", "terminal"};
    *os << names[static_cast<int>(output)];
}

struct Options {
    std::vector<std::string> args; // arguments after the program's name
    std::string input;             // bytes for standard input, then end of input
    bool unreadable_input = false; // standard input open for writing only, so reads fail
    std::filesystem::path dir;     // working directory; empty for the current one
    Output output = Output::pipe;
    std::size_t output_limit = 0; // for Output::limited
    // If set, standard input is written only once standard output holds this
    // text, so a program that waits for input before it prompts times out.
    std::string input_after;
    // If set, standard input stays open after its bytes until standard output
    // holds this text, so a program that waits for the end of its input
    // before it writes what it has read times out.
    std::string hold_input_until;
    // Changes to the environment: "NAME=value" sets NAME, a lone "NAME" removes it.
    std::vector<std::string> env;
};

// Whether Output::terminal is there: Windows has no pseudo-terminal to give.
#ifdef _WIN32
constexpr bool has_terminal = false;
#else
constexpr bool has_terminal = true;
#endif

struct Result {
    std::string out; // standard output bytes
    std::string err; // standard error bytes
    int status = -1; // exit status; -1 if the program did not exit by itself
    int signal = 0;  // the signal that ended it, if one did
    bool timed_out = false;
    bool too_long = false; // killed for writing more than max_output bytes
};

// Past this much output (standard output and error together) the program is
// killed and the test fails: a program that writes forever must not fill the
// machine's memory. The longest listing a test expects is about 14 MB.
constexpr std::size_t max_output = std::size_t{64} << 20;

// Kills the program and sets timed_out if it runs longer than this; Wine can
// take seconds to start a process.
#ifdef _WIN32
constexpr int timeout_seconds = 15;
#else
constexpr int timeout_seconds = 5;
#endif

Result run(const std::filesystem::path &program, const Options &options = {});

inline Result run(const std::filesystem::path &program, std::string input) {
    Options options;
    options.input = std::move(input);
    return run(program, options);
}

// The errno behind each failure the runner causes, as the platform gives it
// to the program: writing to each kind of failing output (on Windows a pipe
// without a reader gives EPIPE or EINVAL, depending on whether the write had
// begun when the reader left), and reading from Options::unreadable_input.
std::vector<int> write_errnos(Output output);
constexpr int unreadable_input_errno = EBADF; // on both kinds of platform

#ifndef _WIN32
// Opens a pseudo-terminal in raw mode, so that bytes pass it as they are and
// are not echoed: master and slave, or the reason there is none.
std::string open_terminal(int &master, int &slave);
#endif

// For the runners: the environment env with changes made, as Options::env
// describes them.
inline std::vector<std::string> changed_environment(const std::vector<std::string> &env,
                                                    const std::vector<std::string> &changes) {
    auto name = [](const std::string &var) { return var.substr(0, var.find('=', 1)); };
    std::vector<std::string> result;
    for (const std::string &var : env) {
        if (std::none_of(changes.begin(), changes.end(),
                         [&](const std::string &change) { return name(change) == name(var); })) {
            result.push_back(var);
        }
    }
    for (const std::string &change : changes) {
        if (change.find('=') != std::string::npos) {
            result.push_back(change);
        }
    }
    return result;
}

// For the runners: a program stopped for writing too much fails the test.
inline void report_too_long(const Result &result) {
    if (result.too_long) {
        ADD_FAILURE() << "output longer than " << max_output << " bytes";
    }
}

} // namespace testsupport
