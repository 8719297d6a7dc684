// countoff: n people stand in a ring, every third one still standing steps out;
// print the number of the last one left.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifdef _WIN32
#include <io.h>
#include <string>
#include <windows.h>
#else
#include <clocale>
#include <cstdint>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>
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

#ifdef _WIN32
// _write takes an unsigned count, narrower than a size on 64-bit Windows: a
// longer text goes in pieces, as any short write does.
static unsigned write_count(std::size_t size) {
    constexpr unsigned most = 1U << 30;
#if SIZE_MAX > UINT_MAX
    return size < most ? static_cast<unsigned>(size) : most;
#else
    return size < most ? size : most;
#endif
}
#endif

// Writes size bytes at text to the descriptor fd (1 or 2), whole, with
// write() itself: stdio tries again for ever where a write takes no bytes (a
// FUSE file system that is full may), and this ends there with ENOSPC, as
// cat does. Returns 0, or the errno of the write that failed.
static int write_all(int fd, const char *text, std::size_t size) {
    while (size > 0) {
#ifdef _WIN32
        const long n = _write(fd, text, write_count(size)); // in text mode, as the streams are
#else
        const long n = write(fd, text, size);
#endif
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

// What a lone --help or --version (or /?, as on Windows) asks to be written,
// or nullptr; other arguments are ignored, as they always were.
static const char *asked(int argc, char **argv) {
    const char *arg = argc == 2 ? argv[1] : "";
    bool help = std::strcmp(arg, "--help") == 0;
#ifdef _WIN32
    help = help || std::strcmp(arg, "/?") == 0;
#endif
    if (help) {
        return "usage: countoff [--help | --version]\n"
               "Reads a number of people, counts them off by threes in a ring, and writes\n"
               "the number of the last one left in a Chinese result line.\n"
               "Manual: man countoff (on Windows, README.txt beside the program).\n";
    }
    return std::strcmp(arg, "--version") == 0 ? "countoff " CONSOLETOOLS_VERSION "\n" : nullptr;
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

// The locale that setlocale(LC_CTYPE, "") takes: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty.
static std::string_view ctype_name() {
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "C";
}

// The names that glibc looks a locale up by: language[_territory][.codeset]
// [@modifier], each of the last three there or not, the code set as written
// or normalised (letters in lower case and digits, "iso" before digits
// alone, as "utf8"). Fixed arrays, for memory may be what is lacking.
struct Names {
    char name[16][128];
    int count;
};

// Cuts off the end of rest from mark on (nothing where there is no mark),
// and returns it.
static std::string_view cut(std::string_view &rest, char mark) {
    const std::size_t at = std::min(rest.find(mark), rest.size());
    const std::string_view part = rest.substr(at);
    rest = rest.substr(0, at);
    return part;
}

// A code set as glibc normalises it, in normal: ".utf8", ".iso88591".
static std::string_view normalised(std::string_view codeset, char (&normal)[64]) {
    if (codeset.empty()) {
        return codeset;
    }
    char alnum[48];
    std::size_t n = 0;
    for (char c : codeset) {
        if (std::isalnum(static_cast<unsigned char>(c)) && n < sizeof alnum - 1) {
            alnum[n++] = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    alnum[n] = '\0';
    const bool digits = n > 0 && std::strspn(alnum, "0123456789") == n;
    const int length = std::snprintf(normal, sizeof normal, digits ? ".iso%s" : ".%s", alnum);
    return {normal, static_cast<std::size_t>(std::max(length, 0))};
}

static void spellings(std::string_view locale, Names &names) {
    const std::string_view modifier = cut(locale, '@'), codeset = cut(locale, '.'),
                           territory = cut(locale, '_');
    char normal[64];
    names.count = 0;
    const std::string_view parts[4][2] = {
        {"", territory}, {"", codeset}, {"", normalised(codeset, normal)}, {"", modifier}};
    for (int mask = 0; mask < 16; mask++) {
        const auto part = [&](int i) { return parts[i][(mask >> i) & 1]; };
        if ((mask & 6) == 6) {
            continue; // one code set at a time
        }
        const std::string_view t = part(0), c = part(1).empty() ? part(2) : part(1), m = part(3);
        std::snprintf(names.name[names.count++], sizeof names.name[0], "%.*s%.*s%.*s%.*s",
                      static_cast<int>(locale.size()), locale.data(), static_cast<int>(t.size()),
                      t.data(), static_cast<int>(c.size()), c.data(), static_cast<int>(m.size()),
                      m.data());
    }
}

// Whether one of the folders that glibc reads (those of LOCPATH, then its
// own) has the LC_CTYPE of one of names.
static bool in_folders(const Names &names) {
    const char *locpath = std::getenv("LOCPATH");
    std::string_view folders = locpath != nullptr ? locpath : "";
    static char path[4096];
    struct stat file;
    for (bool last = false; !last;) {
        const std::size_t colon = std::min(folders.find(':'), folders.size());
        std::string_view folder = folders.substr(0, colon);
        folders.remove_prefix(std::min(colon + 1, folders.size()));
        last = folder.empty() && folders.empty();
        folder = last ? "/usr/lib/locale" : folder;
        for (int i = 0; i < names.count; i++) {
            std::snprintf(path, sizeof path, "%.*s/%s/LC_CTYPE", static_cast<int>(folder.size()),
                          folder.data(), names.name[i]);
            if (stat(path, &file) == 0) {
                return true;
            }
        }
    }
    return false;
}

static bool listed(const char *name, const Names &names) {
    for (int i = 0; i < names.count; i++) {
        if (std::strcmp(name, names.name[i]) == 0) {
            return true;
        }
    }
    return false;
}

// Whether the string table of glibc's locale archive, length bytes at
// offset in fd, holds one of names: 1, 0, or -1 where it cannot be read.
static int in_strings(int fd, std::uint32_t offset, std::uint32_t length, const Names &names) {
    char chunk[4096], name[128];
    std::size_t n = 0;
    for (std::uint32_t done = 0; done < length;) {
        const ssize_t got = pread(fd, chunk, std::min<std::size_t>(sizeof chunk, length - done),
                                  static_cast<off_t>(offset) + done);
        if (got <= 0) {
            return -1;
        }
        done += static_cast<std::uint32_t>(got);
        for (ssize_t i = 0; i < got; i++) {
            if (chunk[i] != '\0') {
                name[std::min(n++, sizeof name - 1)] = chunk[i];
                continue;
            }
            name[std::min(n, sizeof name - 1)] = '\0';
            if (n < sizeof name && listed(name, names)) {
                return 1;
            }
            n = 0;
        }
    }
    return 0;
}

// Whether glibc's locale archive, which it reads where LOCPATH is not set,
// holds one of names: 1, 0 (or there is none), or -1 where it cannot be read.
static int in_archive(const Names &names) {
    const int fd = open("/usr/lib/locale/locale-archive", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? 0 : -1;
    }
    std::uint32_t head[8]; // magic, serial, names' hash table (3), strings (3)
    int found = -1;
    if (pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
        head[0] == 0xDE020109) {
        found = in_strings(fd, head[5], head[6], names);
    }
    close(fd);
    return found;
}

// Whether the locale that setlocale could not set is not installed (or
// cannot be one), rather than one it had no descriptor or memory to load.
// errno does not tell: glibc leaves ENOENT after a failed mmap as after a
// missing file, once it has tried the other spellings of the name. So the
// files are looked for as glibc looks for them; where the archive cannot be
// read, the locale may be there. (A name that glibc's locale.alias turns
// into another is taken as not installed.)
static bool not_installed() {
    if (errno != ENOENT && errno != EINVAL) {
        return false;
    }
    const std::string_view name = ctype_name();
    if (name.find('/') != std::string_view::npos || name.size() >= sizeof Names().name[0] - 8) {
        return true; // glibc takes no such name
    }
    static Names names;
    spellings(name, names);
    if (in_folders(names)) {
        return false;
    }
    const char *locpath = std::getenv("LOCPATH");
    return (locpath != nullptr && *locpath != '\0') || in_archive(names) == 0;
}

// At a terminal the line is in the terminal's code set, as the C library
// resolves the locale, which is set only now: the scan read n in the C
// locale. In the C locale, and where the locale named is not installed (or
// cannot be one), the terminal is almost always UTF-8. A code set that lacks
// one of the characters keeps the GBK bytes, as GBK, GB2312 and GB18030 do;
// so does a locale that may be installed but could not be loaded, for want
// of descriptors or memory, whose code set is unknown.
static Line terminal_line() {
    if (std::setlocale(LC_CTYPE, "") == nullptr) {
        return not_installed() ? utf8 : gbk;
    }
    Line line = gbk;
    const char *codeset = nl_langinfo(CODESET);
    if (std::strcmp(codeset, "UTF-8") == 0 || is_ascii(codeset)) {
        line = utf8;
    } else if (std::strncmp(codeset, "GB", 2) != 0) {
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
