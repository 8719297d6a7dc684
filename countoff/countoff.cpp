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
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <unistd.h>
#endif

#ifndef _WIN32
// Whether a code set is ASCII, which the C locale has, by any of the names that
// C libraries give it (glibc ANSI_X3.4-1968, musl ASCII, the BSDs US-ASCII).
static bool is_ascii(const char *codeset) {
    for (const char *name : {"ANSI_X3.4-1968", "ANSI_X3.4-1986", "ASCII", "US-ASCII", "US_ASCII",
                             "ISO646-US", "ISO_646.IRV:1991", "646"}) {
        if (strcasecmp(codeset, name) == 0) {
            return true;
        }
    }
    return false;
}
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
                          "number of the last one left in a Chinese result line: GBK bytes\n"
                          "through a pipe or into a file, the terminal's code set at a terminal.\n"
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
    // GBK terminals. At a Windows console it is written as text, which shows in
    // every code page.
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
    // At other terminals it is in the terminal's code set, as the C library
    // resolves the locale (without setlocale, so that the scan above kept the C
    // locale). In the C locale, also where the locale named is not installed,
    // the terminal is almost always UTF-8. A code set that lacks one of the
    // characters gets the GBK bytes; so do pipes and files, whatever the locale.
    const char *utf8_head =
                   "\xE6\x9C\x80\xE5\x90\x8E\xE7\x95\x99\xE4\xB8\x8B\xE7\x9A\x84\xE6\x98\xAF",
               *utf8_tail = "\xE5\x8F\xB7\n";
    char local_head[64], local_tail[16];
    const bool terminal = isatty(STDOUT_FILENO) != 0;
    locale_t locale = terminal ? newlocale(LC_CTYPE_MASK, "", locale_t{}) : locale_t{};
    const char *codeset = locale != locale_t{} ? nl_langinfo_l(CODESET, locale) : "";
    // Converts from (UTF-8) into to, of size size, in the code set; false where
    // the code set lacks a character.
    auto convert = [codeset](const char *from, char *to, std::size_t size) {
        iconv_t cd = iconv_open(codeset, "UTF-8");
        char *in = const_cast<char *>(from);
        std::size_t in_left = std::strlen(from), out_left = size - 1;
        const bool done = cd != iconv_t(-1) && iconv(cd, &in, &in_left, &to, &out_left) == 0 &&
                          iconv(cd, nullptr, nullptr, &to, &out_left) == 0;
        if (cd != iconv_t(-1)) {
            iconv_close(cd);
        }
        *to = '\0';
        return done;
    };
    if (terminal &&
        (locale == locale_t{} || std::strcmp(codeset, "UTF-8") == 0 || is_ascii(codeset))) {
        head = utf8_head;
        tail = utf8_tail;
    } else if (terminal && std::strncmp(codeset, "GB", 2) != 0 && // GBK, GB18030 have the bytes
               convert(utf8_head, local_head, sizeof local_head) &&
               convert(utf8_tail, local_tail, sizeof local_tail)) {
        head = local_head;
        tail = local_tail;
    }
    if (locale != locale_t{}) {
        freelocale(locale);
    }
#endif
    std::printf("%s%d%s", head, *p, tail);
    return finish();
}
