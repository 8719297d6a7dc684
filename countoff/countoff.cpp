// countoff: n people stand in a ring, every third one still standing steps out;
// print the number of the last one left.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifdef _WIN32
#include <string>
#include <windows.h>
#else
#include <strings.h>
#include <unistd.h>
#endif

int main(int argc, char **argv) {
    // The first failure to write ends the program with one line on standard error.
    auto write_error = [](int code) {
        std::fprintf(stderr, "countoff: write error: %s\n", std::strerror(code));
        return 1;
    };
    auto finish = [&] {
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : write_error(errno);
    };

    // With --help or --version alone (or /?, as on Windows), say what this is
    // and stop; other arguments are ignored, as they always were.
    const char *arg = argc == 2 ? argv[1] : "";
    bool help = std::strcmp(arg, "--help") == 0;
#ifdef _WIN32
    help = help || std::strcmp(arg, "/?") == 0;
#endif
    if (help || std::strcmp(arg, "--version") == 0) {
        std::fputs(help ? "usage: countoff [--help | --version]\n"
                          "Reads a number of people n (1 to 100) from standard input, stands them\n"
                          "in a ring, has every third one still standing step out, and writes the\n"
                          "number of the last one left in a Chinese result line.\n"
                          "Manual: man countoff (on Windows, README.txt beside the program).\n"
                        : "countoff " CONSOLETOOLS_VERSION "\n",
                   stdout);
        return finish();
    }

    int a[100];
    int *p = a;

    std::printf("input n:\n");
    if (finish() != 0) {
        return 1; // nobody saw the question, so no answer is read
    }

    // Read n as "%d" would (blanks, a sign, digits, anything after), but saturate
    // so that a huge numeral is rejected instead of wrapping into range.
    int c;
    do {
        c = std::getchar();
    } while (c != EOF && std::isspace(c));
    const bool negative = c == '-';
    if (c == '-' || c == '+') {
        c = std::getchar();
    }
    bool digits = false;
    int n = 0;
    for (; c != EOF && std::isdigit(c); c = std::getchar()) {
        digits = true;
        n = std::min(n * 10 + (c - '0'), 1000);
    }
    if (std::ferror(stdin)) {
        std::fprintf(stderr, "countoff: read error: %s\n", std::strerror(errno));
        return 1;
    }
    if (!digits || negative || n < 1 || n > 100) {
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

    // "The one left at the end is number %d", in GBK bytes for pipes, files and
    // GBK terminals. A person at a UTF-8 terminal gets it in UTF-8, and at a
    // Windows console as text, which shows in every code page.
    const char *head = "\xD7\xEE\xBA\xF3\xC1\xF4\xCF\xC2\xB5\xC4\xCA\xC7", *tail = "\xBA\xC5\n";
#ifdef _WIN32
    DWORD mode, written;
    HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    if (GetConsoleMode(console, &mode)) {
        const std::wstring text =
            L"\u6700\u540E\u7559\u4E0B\u7684\u662F" + std::to_wstring(*p) + L"\u53F7\r\n";
        return WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written,
                             nullptr)
                   ? 0
                   : write_error(EIO);
    }
#else
    // The locale is read from its variables, as setlocale would find it, so
    // that the scan above stays in the C locale; its code set follows the dot.
    const char *locale = nullptr;
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (locale == nullptr || *locale == '\0') {
            locale = std::getenv(name);
        }
    }
    const char *codeset = locale != nullptr ? std::strchr(locale, '.') : nullptr;
    if (isatty(STDOUT_FILENO) && codeset != nullptr &&
        (strncasecmp(codeset, ".utf-8", 6) == 0 || strncasecmp(codeset, ".utf8", 5) == 0)) {
        head = "\xE6\x9C\x80\xE5\x90\x8E\xE7\x95\x99\xE4\xB8\x8B\xE7\x9A\x84\xE6\x98\xAF";
        tail = "\xE5\x8F\xB7\n";
    }
#endif
    std::printf("%s%d%s", head, *p, tail);
    return finish();
}
