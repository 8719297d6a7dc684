// Runs a built program as a whole process and captures what it did.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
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

// The bytes a program's text-mode output stream writes for text: on Windows
// each line feed becomes CR LF.
std::string as_written(const std::string &text);

// What a program reading a file in text mode sees of its bytes: on Windows
// CR LF reads as a line feed and a byte 1A ends the text.
std::string as_read(const std::string &bytes);

// The errno behind each failure the tests cause, as the platform gives it to
// the program: writing to each kind of failing output (on Windows a pipe
// without a reader gives EPIPE or EINVAL, depending on whether the write had
// begun when the reader left), reading from Options::unreadable_input, and
// reading (or on Windows opening) a folder.
std::vector<int> write_errnos(Output output);
extern const int unreadable_input_errno;
extern const int folder_errno;

// Bytes as a failure message shows them: printable ASCII as it is, the rest
// escaped, and no more than limit bytes of it.
std::string shown(const std::string &bytes, std::size_t limit = 120);

// Passes when actual is expected. Otherwise says only where they first differ
// (the line's number, both lines) and both lengths, so that a wrong
// multi-megabyte output makes a short message.
testing::AssertionResult same_text(const std::string &actual, const std::string &expected);

// Passes when err is exactly one line, as written to a text-mode stream:
// prefix, then the platform's text for one of the errno codes, then a line end.
inline testing::AssertionResult is_diagnostic(const std::string &err, const std::string &prefix,
                                              const std::vector<int> &codes) {
    std::string expected;
    for (int code : codes) {
        if (err == as_written(prefix + std::strerror(code) + "\n")) {
            return testing::AssertionSuccess();
        }
        expected += (expected.empty() ? "\"" : " or \"") + prefix + std::strerror(code) + "\"";
    }
    return testing::AssertionFailure()
           << "standard error is \"" << shown(err) << "\", not one line " << expected;
}

inline testing::AssertionResult is_diagnostic(const std::string &err, const std::string &prefix,
                                              int code) {
    return is_diagnostic(err, prefix, std::vector<int>{code});
}

// Makes path a link to a file that never ends (/dev/zero). Returns false where
// the platform has no such file.
bool link_endless(const std::filesystem::path &path);

// A file whose reads give some bytes and then fail, where the platform allows
// one: path is linked to a pseudo-terminal holding the bytes, whose other end
// is closed once they have been read, so that the next read fails with EIO.
class FailingFile {
  public:
    FailingFile(const std::filesystem::path &path, const std::string &bytes);
    ~FailingFile();
    FailingFile(const FailingFile &) = delete;
    FailingFile &operator=(const FailingFile &) = delete;

    // Why there is no such file here, or empty if there is.
    const std::string &unsupported() const {
        return unsupported_;
    }

  private:
    std::string unsupported_;
    int master_ = -1, slave_ = -1;
    std::thread closer_;
};

// Checks what --help and --version print: a usage whose first line is
// "usage: NAME" and which names the manual, and "NAME VERSION"; and that a
// write error on either is reported.
void expect_help_and_version(const std::filesystem::path &program, const std::string &name);

// Argument lists that each program ignores, running as it does with none.
struct Arguments {
    const char *name;
    std::vector<std::string> args;
};

std::vector<Arguments> ignored_arguments();

inline std::string arguments_name(const testing::TestParamInfo<Arguments> &p) {
    return p.param.name;
}

// A fresh empty directory, removed with everything in it at the end of its scope.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const {
        return path_;
    }
    // Writes bytes to the named file inside the directory.
    void write(const std::string &name, const std::string &bytes) const;

  private:
    std::filesystem::path path_;
};

} // namespace testsupport
