// Fails in the ways the process helper must catch, for the helper's own tests:
// "signal" ends by a signal, "endless" writes a listing line forever, "hang"
// never ends; and "echo", which behaves, asks and writes back what it read.
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <thread>

int main(int argc, char **argv) {
    const char *how = argc == 2 ? argv[1] : "";
    if (std::strcmp(how, "signal") == 0) {
        std::raise(SIGTERM);
    }
    if (std::strcmp(how, "endless") == 0) {
        // In large writes, so that the cap is reached in a moment on any machine.
        static char lines[1 << 20];
        for (std::size_t i = 0; i + 8 <= sizeof lines; i += 8) {
            std::memcpy(lines + i, "0\tA65\t\n", 8);
        }
        for (;;) {
            std::fwrite(lines, 1, sizeof lines, stdout);
        }
    }
    if (std::strcmp(how, "hang") == 0) {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
    if (std::strcmp(how, "echo") == 0) {
        std::fputs("say:\n", stdout);
        std::fflush(stdout);
        for (int c; (c = std::getchar()) != EOF;) {
            std::putchar(c);
        }
        return 0;
    }
    return 2;
}
