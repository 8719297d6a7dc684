// countoff: n people stand in a ring, every third one still standing steps out;
// print the number of the last one left.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    // With --help or --version alone, say what this is and stop; other
    // arguments are ignored, as they always were.
    if (argc == 2 &&
        (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0)) {
        const char *usage =
            "usage: countoff\n"
            "Reads a number of people n (1 to 100) from standard input, stands them in a\n"
            "ring, has every third one still standing step out, and writes the number of\n"
            "the last one left in a Chinese result line, in GBK bytes.\n"
            "Manual: man countoff (on Windows, README.txt beside the program).\n";
        std::fputs(argv[1][2] == 'h' ? usage : "countoff " CONSOLETOOLS_VERSION "\n", stdout);
        if (std::fflush(stdout) == 0 && !std::ferror(stdout)) {
            return 0;
        }
        std::fprintf(stderr, "countoff: write error: %s\n", std::strerror(errno));
        return 1;
    }

    int a[100];
    int *p = a;

    std::printf("input n:\n");
    std::fflush(stdout);

    // Read n as "%d" would (blanks, a sign, digits, anything after), but saturate
    // so that a huge numeral is rejected instead of wrapping into range.
    int c;
    do {
        c = std::getchar();
    } while (c != EOF && std::isspace(c));
    bool negative = c == '-';
    if (c == '-' || c == '+') {
        c = std::getchar();
    }
    int n = -1;
    while (c != EOF && std::isdigit(c)) {
        n = (n < 0 ? 0 : n * 10) + (c - '0');
        if (n > 1000) {
            n = 1000;
        }
        c = std::getchar();
    }
    if (std::ferror(stdin)) {
        std::fprintf(stderr, "countoff: read error: %s\n", std::strerror(errno));
        return 1;
    }
    if (negative || n < 1 || n > 100) {
        std::fprintf(stderr, "countoff: n must be a whole number from 1 to 100\n");
        return 1;
    }

    for (int i = 0; i < n; i++) {
        p[i] = i + 1;
    }
    int i = 0, j = 0, k = 0;
    while (k < n - 1) {
        if (p[i] != 0) {
            j++;
        }
        if (j == 3) {
            p[i] = 0;
            k++;
            j = 0;
        }
        if (++i == n) {
            i = 0;
        }
    }
    p = a;
    while (*p == 0) {
        p++;
    }

    // GBK for "the one left at the end is number %d".
    std::printf("\xD7\xEE\xBA\xF3\xC1\xF4\xCF\xC2\xB5\xC4\xCA\xC7%d\xBA\xC5\n", *p);

    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "countoff: write error: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
