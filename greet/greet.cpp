// greet: write the greeting through the standard output stream.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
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

static int write_error(int code) {
    std::fprintf(stderr, "greet: write error: %s\n", std::strerror(code));
    return 1;
}

// The end of every run: what is still buffered goes out, then standard output
// is closed, which is where a file system that writes late (NFS, a quota)
// reports its failure; the first failure is the one reported.
static int finish() {
    if (!std::cout.flush()) { // synchronised with stdio, so stdout's buffer is flushed too
        return write_error(errno);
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
    if (const char *text = asked(argc, argv)) {
        std::cout << text;
        return finish();
    }

    std::cout << "hello\n";
    return finish();
}
