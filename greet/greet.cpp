// greet: write the greeting through the standard output stream.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

int main(int argc, char **argv) {
    // With --help or --version alone (or /?, as on Windows), say what this is
    // instead; other arguments are ignored, as they always were.
    const char *arg = argc == 2 ? argv[1] : "";
    bool help = std::strcmp(arg, "--help") == 0;
#ifdef _WIN32
    help = help || std::strcmp(arg, "/?") == 0;
#endif
    if (help) {
        std::cout << "usage: greet [--help | --version]\n"
                     "Writes hello and a line end to standard output.\n"
                     "Manual: man greet (on Windows, README.txt beside the program).\n";
    } else if (std::strcmp(arg, "--version") == 0) {
        std::cout << "greet " CONSOLETOOLS_VERSION "\n";
    } else {
        std::cout << "hello\n";
    }

    if (!std::cout.flush()) {
        std::fprintf(stderr, "greet: write error: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
