// Runs a built program as a whole process and captures what it did: its
// standard input, working directory, environment, standard output and error,
// exit status, within a time and an output limit. A process that did not end
// as a program should (it timed out, a signal ended it, it could not be
// started, it wrote too much) fails the test, with a message that says so.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Where the program's standard output goes, on each kind of platform, and
// the errno that a program's write to it sees (write_errnos). A file that
// output_limit bounds fails a write past it with EFBIG on POSIX; on Windows,
// which has no such limit, the runner ends a program whose file passes it.
// clang-format off
//
//   Output      Linux and POSIX                      Windows                                errno
//   pipe        a pipe, read into Result::out        the same                               -
//   full        /dev/full                            a pipe whose reader has closed         ENOSPC; EPIPE or EINVAL
//   closed      no descriptor 1                      no standard output handle              EBADF; EBADF
//   limited     a file that may grow to              a pipe read for output_limit bytes,    EFBIG; EPIPE or EINVAL
//               output_limit bytes, read back        then closed
//               into Result::out
//   no_reader   a pipe whose reader has closed:      the same, so the same as full          -; EPIPE or EINVAL
//               SIGPIPE ends the program
//   terminal    a pseudo-terminal in raw mode,       none                                   -
//               read into Result::out
//   appended    output_file opened to append (>>)    output_file opened to write, at its    EFBIG; -
//                                                    end (as cmd.exe's >>)
//   read_write  output_file opened to read and       the same                               EFBIG; -
//               write, at its start (1<>)
//   truncated   output_file emptied (>)              the same                               EFBIG; -
//
// clang-format on
// (On Windows a pipe without a reader gives EPIPE or EINVAL, depending on
// whether the write had begun when the reader left.) What a limited output
// took is in Result::out; what went to output_file stays there.
enum class Output : std::uint8_t {
    pipe,
    full,
    closed,
    limited,
    no_reader,
    terminal,
    appended,
    read_write,
    truncated
};

inline void PrintTo(Output output, std::ostream *os) {
    const char *names[] = {"pipe",     "full",     "closed",     "limited",  "no_reader",
                           "terminal", "appended", "read_write", "truncated"};
    *os << names[static_cast<int>(output)];
}

std::vector<int> write_errnos(Output output);
constexpr int unreadable_input_errno = EBADF; // on both kinds of platform

// Whether output is one of the kinds that write to Options::output_file.
inline bool to_output_file(Output output) {
    return output == Output::appended || output == Output::read_write ||
           output == Output::truncated;
}

// Whether Output::terminal is there: Windows has no pseudo-terminal to give.
#ifdef _WIN32
constexpr bool has_terminal = false;
#else
constexpr bool has_terminal = true;
#endif

// How long a program may run before it is killed and the test fails: 5 s,
// or 15 s under Wine, which can take seconds to start a process; times the
// number in CONSOLETOOLS_TEST_TIME_SCALE, where it is set, for a slow machine
// or an emulator.
inline std::chrono::milliseconds default_time_limit() {
#ifdef _WIN32
    const double base = 15000;
#else
    const double base = 5000;
#endif
    const char *scale = std::getenv("CONSOLETOOLS_TEST_TIME_SCALE");
    const double factor = scale != nullptr ? std::atof(scale) : 0;
    return std::chrono::milliseconds(static_cast<long>(factor > 0 ? base * factor : base));
}

// A system call of the program's that the runner makes fail: the close of
// standard output with EIO, after every write has succeeded, as NFS or a FUSE
// file system may fail it; the fstat of standard output with EIO; or that
// fstat with EBADF, which the kernel gives only for a closed descriptor, while
// standard output is open; or each write to standard output take no bytes
// (return 0), as a full FUSE file system may. Or the runner answers each
// write() to standard output itself, the bytes it takes going to
// Result::out (with Output::pipe): each takes one byte at most, as a write
// may that a signal interrupts; or every other one is interrupted before it
// takes any (EINTR), and the others are taken whole. On Linux a seccomp
// filter in the child does it (fault_posix.cpp), where the runner has one
// for the machine and the kernel takes it (qemu-user does not).
enum class Fault : std::uint8_t {
    none,
    close_output,
    stat_output,
    stat_output_ebadf,
    write_output_nothing,
    write_output_bytewise,
    write_output_interrupted
};

inline void PrintTo(Fault fault, std::ostream *os) {
    const char *names[] = {
        "none",     "close_output", "stat_output", "stat_output_ebadf", "write_output_nothing",
        "bytewise", "interrupted"};
    *os << names[static_cast<int>(fault)];
}

// Why the runner cannot make fault here, or empty where it can.
std::string fault_unsupported(Fault fault);

struct Options {
    std::vector<std::string> args; // arguments after the program's name
    std::string input;             // bytes for standard input, then end of input
    bool unreadable_input = false; // standard input open for writing only, so reads fail
    std::filesystem::path dir;     // working directory; empty for the current one
    Output output = Output::pipe;
    std::size_t output_limit = 0;      // for Output::limited and the output_file kinds
    std::filesystem::path output_file; // an existing file, for appended, read_write, truncated
    // If set, standard input is written only once standard output holds this
    // text, so a program that waits for input before it prompts times out.
    std::string input_after;
    // If set, standard input stays open after its bytes until standard output
    // holds this text, so a program that waits for the end of its input
    // before it writes what it has read times out.
    std::string hold_input_until;
    // Changes to the environment: "NAME=value" sets NAME, a lone "NAME" removes it.
    std::vector<std::string> env;
    Fault fault = Fault::none;
    // The files' modes bind the program even where it runs as root (Linux:
    // without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH).
    bool bound_by_modes = false;
    // A signal may end the program without failing the test.
    bool signal_expected = false;
    // How long the program may run before it is killed and the test fails.
    std::chrono::milliseconds time_limit = default_time_limit();
};

struct Result {
    std::string out; // standard output bytes
    std::string err; // standard error bytes
    int status = -1; // exit status; -1 if the program did not exit by itself
    int signal = 0;  // the signal that ended it, if one did
    bool timed_out = false;
    bool too_long = false;      // killed for writing more than max_output bytes
    bool file_too_long = false; // killed for making output_file longer than output_limit
    std::string start_failure;  // why it could not be started, if it could not
};

// Past this much output (standard output and error together) the program is
// killed and the test fails: a program that writes forever must not fill the
// machine's memory. The longest listing a test expects is about 14 MB.
constexpr std::size_t max_output = std::size_t{64} << 20;

// One of the programs under test, and what starts it where it is built for
// another machine: qemu-user with its libraries, or its loader.
struct Command {
    std::filesystem::path path;
    std::vector<std::string> runner;
};

// The program name (countoff, chardump or greet) that this run of the suite
// tests: the one in the folder that CONSOLETOOLS_PROGRAMS names, where it is
// set (an unpacked package, an installed copy); else the build's own. A
// cross build tells its tests where its programs are, and what runs them, in
// CONSOLETOOLS_BUILT_PROGRAMS and CONSOLETOOLS_RUNNER ("|" between words).
// A test that fails names the programs it ran.
Command program(const std::string &name);

// Runs a program under test, through its runner.
Result run(const Command &command, const Options &options = {});

inline Result run(const Command &command, std::string input) {
    Options options;
    options.input = std::move(input);
    return run(command, options);
}

// Runs a program of the tests' own (the runner's own tests), as it is.
Result run(const std::filesystem::path &program, const Options &options = {});

#ifndef _WIN32
// A pseudo-terminal: its master and slave, or why there is none.
struct Terminal {
    int master = -1, slave = -1;
    std::string unsupported;
};

// Opens a pseudo-terminal in raw mode, so that bytes pass it as they are and
// are not echoed.
Terminal open_terminal();
#endif

} // namespace testsupport
