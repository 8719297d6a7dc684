// Ends by a signal, for the test of the process helper.
#include <csignal>

int main() {
    std::raise(SIGTERM);
    return 0;
}
