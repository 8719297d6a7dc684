// Fails in the ways the process helper must catch, for the helper's own tests:
// "signal" ends by a signal, "endless" writes a listing line forever, "hang"
// never ends.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

int main(int argc, char **argv) {
    const char *how = argc == 2 ? argv[1] : "";
    if (std::strcmp(how, "signal") == 0) {
        std::raise(SIGTERM);
    }
    if (std::strcmp(how, "endless") == 0) {
        for (;;) {
            std::fputs("0\tA65\t\n", stdout);
        }
    }
    if (std::strcmp(how, "hang") == 0) {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
    return 2;
}
