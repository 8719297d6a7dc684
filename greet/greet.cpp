// greet: write the greeting through the standard output stream.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

// The version is the one of project() in CMakeLists.txt, which the build
// passes in; compiled alone, without CMake, the program does not know it.
#ifndef CONSOLETOOLS_VERSION
#define CONSOLETOOLS_VERSION "(version unknown: built without CMake)"
#endif

#ifdef _WIN32
// _write takes an unsigned count, narrower than a size on 64-bit Windows: a
// longer text goes in pieces, as any short write does.
static unsigned write_count(std::size_t size) {
    constexpr unsigned most = 1U << 30;
#if SIZE_MAX > UINT_MAX
    return size < most ? static_cast<unsigned>(size) : most;
#else
    return size < most ? size : most;
#endif
}
#endif

// Writes size bytes at text to the descriptor fd (1 or 2), whole, with
// write() itself: stdio tries again for ever where a write takes no bytes (a
// FUSE file system that is full may), and this ends there with ENOSPC, as
// cat does; a write that a signal interrupted (EINTR) is tried again, as cat
// tries it. Returns 0, or the errno of the write that failed.
static int write_all(int fd, const char *text, std::size_t size) {
    while (size > 0) {
#ifdef _WIN32
        const long n = _write(fd, text, write_count(size)); // in text mode, as the streams are
#else
        const long n = write(fd, text, size);
#endif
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

// One line on standard error, "greet: what" and ": reason" where there is
// one, in one write_all(); a line that cannot go out is given up.
static void complain(const char *what, const char *reason = nullptr) {
    char line[512];
    const int length =
        std::snprintf(line, sizeof line, "greet: %s%s%s\n", what, reason != nullptr ? ": " : "",
                      reason != nullptr ? reason : "");
    write_all(
        2, line,
        static_cast<std::size_t>(std::min(std::max(length, 0), static_cast<int>(sizeof line) - 1)));
}

static int write_error(int code) {
    complain("write error", std::strerror(code));
    return 1;
}

// Standard output for std::cout, which keeps what is inserted until the
// flush, as stdio did, and writes it with write_all().
class Output : public std::streambuf {
  public:
    Output() {
        setp(buffer, buffer + sizeof buffer);
    }
    int error = 0; // the errno of the write that failed

  protected:
    int_type overflow(int_type c) override {
        if (sync() != 0) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        const int failed = write_all(1, pbase(), static_cast<std::size_t>(pptr() - pbase()));
        if (failed != 0) {
            error = failed;
            return -1;
        }
        setp(buffer, buffer + sizeof buffer);
        return 0;
    }

  private:
    char buffer[4096];
};

// The end of every run: what is still buffered goes out, then standard output
// is closed, which is where a file system that writes late (NFS, a quota)
// reports its failure; the first failure is the one reported. The stream
// lets go of output, which ends with main, before the flush at exit.
static int finish(Output &output) {
    const bool flushed = static_cast<bool>(std::cout.flush());
    std::cout.rdbuf(nullptr);
    if (!flushed) {
        return write_error(output.error);
    }
#ifdef _WIN32
    const int closed = _close(1);
#else
    const int closed = close(STDOUT_FILENO);
#endif
    return closed == 0 ? 0 : write_error(errno);
}

// What a lone --help or --version (or /?, as on Windows) asks to be written,
// or nullptr; other arguments are ignored, as they always were.
static const char *asked(int argc, char **argv) {
    const char *arg = argc == 2 ? argv[1] : "";
    bool help = std::strcmp(arg, "--help") == 0;
#ifdef _WIN32
    help = help || std::strcmp(arg, "/?") == 0;
#endif
    if (help) {
        return "usage: greet [--help | --version]\n"
               "Writes hello and a line end to standard output.\n"
               "Manual: man greet (on Windows, README.txt beside the program).\n";
    }
    return std::strcmp(arg, "--version") == 0 ? "greet " CONSOLETOOLS_VERSION "\n" : nullptr;
}

int main(int argc, char **argv) {
    Output output;
    std::cout.rdbuf(&output);
    if (const char *text = asked(argc, argv)) {
        std::cout << text;
        return finish(output);
    }

    std::cout << "hello\n";
    return finish(output);
}
