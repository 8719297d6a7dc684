// greet: write the greeting through the standard output stream.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

int main(int argc, char **argv) {
    // With --help or --version alone, say what this is instead; other
    // arguments are ignored, as they always were.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::cout << "usage: greet\n"
                     "Writes hello and a line end to standard output.\n"
                     "Manual: man greet (on Windows, README.txt beside the program).\n";
    } else if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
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
