// countoff: n people stand in a ring, every third one still standing steps out;
// print the number of the last one left.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifdef _WIN32
#include <io.h>
#include <string>
#include <windows.h>
#else
#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <string_view>
#include <unistd.h>
#endif

// The version is the one of project() in CMakeLists.txt, which the build
// passes in; compiled alone, without CMake, the program does not know it.
#ifndef CONSOLETOOLS_VERSION
#define CONSOLETOOLS_VERSION "(version unknown: built without CMake)"
#endif

// "The one left at the end is number %d": the text before the number and
// after it, in GBK bytes and in UTF-8.
struct Line {
    const char *head, *tail;
};
static const Line gbk = {"\xD7\xEE\xBA\xF3\xC1\xF4\xCF\xC2\xB5\xC4\xCA\xC7", "\xBA\xC5\n"};
// A Windows console is written in UTF-16, so only a Unix terminal takes these.
#ifndef _WIN32
static const Line utf8 = {
    "\xE6\x9C\x80\xE5\x90\x8E\xE7\x95\x99\xE4\xB8\x8B\xE7\x9A\x84\xE6\x98\xAF", "\xE5\x8F\xB7\n"};
#endif

// Writes size bytes at text to fd (1 or 2), whole, as cat does: ENOSPC where a
// write takes none (stdio would try for ever), EINTR tried again; 1 GiB at most
// a write, as Windows counts in unsigned (in text mode). Returns 0 or errno.
static int write_all(int fd, const char *text, std::size_t size) {
    while (size > 0) {
        const long n =
            write(fd, text, static_cast<unsigned>(std::min<unsigned long long>(size, 1U << 30)));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n == 0 ? ENOSPC : errno;
        }
        text += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

// One line on standard error, "countoff: what" and ": reason" where there is
// one, in one write_all(); a line that cannot go out is given up.
static void complain(const char *what, const char *reason = nullptr) {
    char line[512];
    const int length =
        std::snprintf(line, sizeof line, "countoff: %s%s%s\n", what, reason != nullptr ? ": " : "",
                      reason != nullptr ? reason : "");
    write_all(
        2, line,
        static_cast<std::size_t>(std::min(std::max(length, 0), static_cast<int>(sizeof line) - 1)));
}

static int write_error(int code) {
    complain("write error", std::strerror(code));
    return 1;
}

// Writes text to standard output at once, whole (write_all). Returns 0, or
// 1 once the failure is reported.
static int put(const char *text) {
    const int error = write_all(1, text, std::strlen(text));
    return error != 0 ? write_error(error) : 0;
}

// The end of every run, once all is written: standard output is closed,
// which is where a file system that writes late (NFS, a quota) reports its
// failure.
static int finish() {
#ifdef _WIN32
    const int closed = _close(1);
#else
    const int closed = close(STDOUT_FILENO);
#endif
    return closed == 0 ? 0 : write_error(errno);
}

// What a lone --help or --version (or /? on Windows) asks for, or nullptr.
static const char *asked(int argc, char **argv) {
    const char *arg = argc == 2 ? argv[1] : "";
    bool help = std::strcmp(arg, "--help") == 0;
#ifdef _WIN32
    help = help || std::strcmp(arg, "/?") == 0;
#endif
    if (help) {
        return "Usage: countoff [OPTION]\n"
               "Reads a number of people, counts them off by threes in a ring, and writes\n"
               "the number of the last one left in a Chinese result line.\n\n"
               "      --help     display this help and exit\n"
               "      --version  output version information and exit\n\n"
               "Manual: man countoff (on Windows, README.txt beside the program).\n";
    }
    // The name and version, and the copyright and licence of LICENSE.
    return std::strcmp(arg, "--version") == 0 ? "countoff " CONSOLETOOLS_VERSION "\n"
                                                "Copyright (c) 2026 The consoletools developers\n"
                                                "License: MIT\n"
                                              : nullptr;
}

// The first character of the input that is not a blank or a line end.
static int skip_blanks() {
    int c;
    do {
        c = std::getchar();
    } while (c != EOF && std::isspace(c));
    return c;
}

// Reads n as "%d" would (blanks, a sign, digits, anything after), but
// saturates, so that a huge numeral is rejected instead of wrapping into
// range. Returns n, or 0 where there is no whole number from 1 to 100; *error
// is the errno of a failed read, or 0.
static int read_n(int *error) {
    int c = skip_blanks();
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
    *error = std::ferror(stdin) ? errno : 0;
    return digits && !negative && n <= 100 ? n : 0;
}

// The count by threes over the roster a, n people long; returns the number
// of the one left.
static int survivor(int *a, int n) {
    int *p = a;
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
    return *p;
}

#ifdef _WIN32
// At a Windows console the line is written as text, which shows in every
// code page; returns the status, or -1 where the output is no console.
static int write_to_console(int number) {
    DWORD mode, written;
    HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!GetConsoleMode(console, &mode)) {
        return -1;
    }
    const std::wstring text =
        L"\u6700\u540E\u7559\u4E0B\u7684\u662F" + std::to_wstring(number) + L"\u53F7\r\n";
    return WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)
               ? finish()
               : write_error(EIO);
}
#endif

#ifndef _WIN32
// A code set's name as glibc compares names: its letters in lower case, and
// its digits ("UTF-8" and "utf8" are "utf8"); cut where it is longer.
static void normalise(const char *codeset, char (&normal)[32]) {
    std::size_t n = 0;
    for (; *codeset != '\0' && n < sizeof normal - 1; codeset++) {
        if (std::isalnum(static_cast<unsigned char>(*codeset))) {
            normal[n++] = static_cast<char>(std::tolower(static_cast<unsigned char>(*codeset)));
        }
    }
    normal[n] = '\0';
}

// Whether a normalised code set is shown as UTF-8: UTF-8, and ASCII (the C
// locale's, whose terminal is almost always UTF-8) by the names C libraries
// give it (glibc ANSI_X3.4-1968, musl ASCII, the BSDs US-ASCII).
static bool shown_as_utf8(const char *normal) {
    for (const char *name : {"utf8", "ansix341968", "ansix341986", "ascii", "usascii", "iso646us",
                             "iso646irv1991", "646"}) {
        if (std::strcmp(normal, name) == 0) {
            return true;
        }
    }
    return false;
}

// Converts from, with cd, into to, of size size; false where the code set
// lacks a character.
static bool convert(iconv_t cd, const char *from, char *to, std::size_t size) {
    char *in = const_cast<char *>(from);
    std::size_t in_left = std::strlen(from), out_left = size - 1;
    const bool done = iconv(cd, &in, &in_left, &to, &out_left) == 0 &&
                      iconv(cd, nullptr, nullptr, &to, &out_left) == 0;
    *to = '\0';
    return done;
}

// The line in the code set, where it has every character of it.
static bool in_code_set(const char *codeset, Line &line) {
    static char head[64], tail[16];
    iconv_t cd = iconv_open(codeset, "UTF-8");
    if (cd == iconv_t(-1)) { // NOLINT(performance-no-int-to-ptr): iconv_open's failure value
        return false;
    }
    const bool done =
        convert(cd, utf8.head, head, sizeof head) && convert(cd, utf8.tail, tail, sizeof tail);
    iconv_close(cd);
    if (done) {
        line = {head, tail};
    }
    return done;
}

// The code set named by the locale setlocale(LC_CTYPE, "") takes (the first
// of LC_ALL, LC_CTYPE and LANG set and not empty), after its '.' and before
// any '@', in set; or "UTF-8" where it names none (C, POSIX, en_US).
static const char *named_code_set(char (&set)[64]) {
    std::string_view name = "C";
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    name = name.substr(0, name.find('@'));
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || dot + 1 == name.size()) {
        return "UTF-8";
    }
    name.remove_prefix(dot + 1);
    std::snprintf(set, sizeof set, "%.*s", static_cast<int>(name.size()), name.data());
    return set;
}

// At a terminal the line is in the terminal's code set: the locale's, set
// only now (the scan read n in the C locale), or where it cannot be set (not
// installed, or no descriptor or memory to load it) the one its name gives.
// GBK, GB2312 and GB18030 keep the GBK bytes, as does a code set that lacks
// one of the characters or that iconv cannot reach.
static Line terminal_line() {
    char set[64], normal[32];
    const char *codeset =
        std::setlocale(LC_CTYPE, "") != nullptr ? nl_langinfo(CODESET) : named_code_set(set);
    normalise(codeset, normal);
    Line line = gbk;
    if (shown_as_utf8(normal)) {
        line = utf8;
    } else if (std::strncmp(normal, "gb", 2) != 0) {
        in_code_set(codeset, line);
    }
    return line;
}
#endif

// The result line: GBK bytes for pipes and files, whatever the locale, so
// that callers get the same bytes everywhere; text that a terminal shows.
static int write_result(int number) {
    Line line = gbk;
#ifdef _WIN32
    const int status = write_to_console(number);
    if (status >= 0) {
        return status;
    }
#else
    if (isatty(STDOUT_FILENO)) {
        line = terminal_line();
    }
#endif
    char text[96];
    std::snprintf(text, sizeof text, "%s%d%s", line.head, number, line.tail);
    return put(text) != 0 ? 1 : finish();
}

int main(int argc, char **argv) {
    if (const char *text = asked(argc, argv)) {
        return put(text) != 0 ? 1 : finish();
    }

    if (put("input n:\n") != 0) {
        return 1; // nobody saw the question, so no answer is read
    }
    int error;
    const int n = read_n(&error);
    if (error != 0) {
        complain("read error", std::strerror(error));
        return 1;
    }
    if (n == 0) {
        complain("n must be a whole number from 1 to 100");
        return 1;
    }

    int a[100] = {};
    return write_result(survivor(a, n));
}
