// greet: write the greeting through the standard output stream.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

// The version is project()'s in CMakeLists.txt; built alone, greet knows none.
#ifndef CONSOLETOOLS_VERSION
#define CONSOLETOOLS_VERSION "(version unknown: built without CMake)"
#endif

// Writes size bytes at text to fd (1 or 2), whole, as cat does: ENOSPC where a
// write takes none (stdio would try for ever), EINTR tried again; 1 GiB at most
// a write, as Windows counts in unsigned (in text mode). Returns 0 or errno.
static int write_all(int fd, const char *text, std::size_t size) {
    while (size > 0) {
        const long n =
            write(fd, text, static_cast<unsigned>(std::min<unsigned long long>(size, 1U << 30)));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n == 0 ? ENOSPC : errno;
        }
        text += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

// std::cout's buffer, which keeps nothing: what is inserted goes out at once,
// whole (write_all), and after a write has failed, nothing more.
struct Output : std::streambuf {
    int error = 0; // the errno of the write that failed
    std::streamsize xsputn(const char *text, std::streamsize size) override {
        error = error != 0 ? error : write_all(1, text, static_cast<std::size_t>(size));
        return error == 0 ? size : 0;
    }
};

// The end of every run: the first failed write, or else a failed close of
// standard output (where NFS or a quota reports a late failure), in one line.
static int finish(int error) {
    error = error != 0 || close(1) == 0 ? error : errno;
    if (error == 0) {
        return 0;
    }
    char line[128] = {};
    std::snprintf(line, sizeof line, "greet: write error: %s\n", std::strerror(error));
    write_all(2, line, std::strlen(line));
    return 1;
}

// What a lone --help or --version (or /? on Windows) asks for, or nullptr.
static const char *asked(int argc, char **argv) {
    const char *arg = argc == 2 ? argv[1] : "";
    bool help = std::strcmp(arg, "--help") == 0;
#ifdef _WIN32
    help = help || std::strcmp(arg, "/?") == 0;
#endif
    if (help) {
        return "Usage: greet [OPTION]\n"
               "Writes hello and a line end to standard output.\n\n"
               "      --help     display this help and exit\n"
               "      --version  output version information and exit\n\n"
               "Manual: man greet (on Windows, README.txt beside the program).\n";
    }
    // The name and version, and the copyright and licence of LICENSE.
    return std::strcmp(arg, "--version") == 0 ? "greet " CONSOLETOOLS_VERSION "\n"
                                                "Copyright (c) 2026 The consoletools developers\n"
                                                "License: MIT\n"
                                              : nullptr;
}

int main(int argc, char **argv) {
    Output output;
    std::cout.rdbuf(&output);
    const char *text = asked(argc, argv);
    std::cout << (text != nullptr ? text : "hello\n");
    std::cout.rdbuf(nullptr); // output ends with main, before the streams' flush at exit
    return finish(output.error);
}
