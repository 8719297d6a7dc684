// Runs a built program as a whole process and captures what it did.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>

namespace testsupport {

// Where the program's standard output goes.
enum class Output {
    pipe,   // captured into Result::out
    full,   // every write fails: /dev/full, or on Windows a pipe nobody reads
    closed, // no standard output at all
};

inline void PrintTo(Output output, std::ostream *os) {
    *os << (output == Output::pipe ? "pipe" : output == Output::full ? "full" : "closed");
}

struct Options {
    std::string input;             // bytes for standard input, then end of input
    bool unreadable_input = false; // standard input open for writing only, so reads fail
    std::filesystem::path dir;     // working directory; empty for the current one
    Output output = Output::pipe;
};

struct Result {
    std::string out; // standard output bytes
    std::string err; // standard error bytes
    int status = -1; // exit status; 128 + signal if killed by one
    bool timed_out = false;
};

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

// Passes when err is exactly one line, starting with prefix: a program's diagnostic.
inline testing::AssertionResult is_diagnostic(const std::string &err, const std::string &prefix) {
    if (err.rfind(prefix, 0) == 0 && err.find('\n') == err.size() - 1) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "standard error is not one line starting with \""
                                       << prefix << "\": \"" << err << "\"";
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
