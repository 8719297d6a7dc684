// greet: write the greeting through the standard output stream.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

int main(int argc, char **argv) {
    // The first failure to write ends the program with one line on standard error.
    auto write_error = [](int code) {
        std::fprintf(stderr, "greet: write error: %s\n", std::strerror(code));
        return 1;
    };
    auto finish = [&] { return std::cout.flush() ? 0 : write_error(errno); };

    // With --help or --version alone (or /?, as on Windows), say what this is
    // and stop; other arguments are ignored, as they always were.
    const char *arg = argc == 2 ? argv[1] : "";
    bool help = std::strcmp(arg, "--help") == 0;
#ifdef _WIN32
    help = help || std::strcmp(arg, "/?") == 0;
#endif
    if (help || std::strcmp(arg, "--version") == 0) {
        std::cout << (help ? "usage: greet [--help | --version]\n"
                             "Writes hello and a line end to standard output.\n"
                             "Manual: man greet (on Windows, README.txt beside the program).\n"
                           : "greet " CONSOLETOOLS_VERSION "\n");
        return finish();
    }

    std::cout << "hello\n";
    return finish();
}
