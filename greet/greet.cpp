// greet: write the greeting through the standard output stream.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

int main() {
    std::cout << "hello\n";

    if (!std::cout.flush()) {
        std::fprintf(stderr, "greet: write error: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
