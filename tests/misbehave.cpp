// Fails in the ways the process helper must catch, for the helper's own tests:
// "signal" ends by a signal, "endless" writes a listing line forever.
#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "signal") == 0) {
        std::raise(SIGTERM);
    }
    if (argc == 2 && std::strcmp(argv[1], "endless") == 0) {
        for (;;) {
            std::fputs("0\tA65\t\n", stdout);
        }
    }
    return 2;
}
