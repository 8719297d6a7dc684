// chardump: list every character of "2.txt" with its position and signed code,
// then the number of characters.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// The version is the one of project() in CMakeLists.txt, which the build
// passes in; compiled alone, without CMake, the program does not know it.
#ifndef CONSOLETOOLS_VERSION
#define CONSOLETOOLS_VERSION "(version unknown: built without CMake)"
#endif

// What follows the position on a line, by byte: a tab, the byte, its code as
// a signed char, a tab, a line feed; each padded to 16 bytes, so that it is
// copied with one fixed-size store. Its last byte, which the next line
// covers, holds the length of the whole line at the position's present
// number of digits, so that one addition moves on to the next line.
// The end-of-file line uses the one for FF. Away from a terminal a tail's
// text is 8 bytes at the most (a tab, the byte, -128, a tab, a line feed),
// and it is copied with an 8-byte store, which a machine of 32-bit words
// makes with half the moves; at a terminal it can be 11.
struct Tails {
    char text[256][16];
    bool wide;
};

static std::size_t line_length(const char *tail) {
    return static_cast<unsigned char>(tail[15]);
}

// The position as decimal text, counted up in place: the digits before the
// last in text[0, lead), and the last digit at text[lead].
struct Position {
    char text[32];
    std::size_t lead;
};

// A block is listed in full before the next read, so memory stays the same
// for any file. Through a pipe each block costs a wake-up: while chardump
// lists it, the reader empties the pipe and sleeps, and until an interrupt
// wakes it on its core (slowest on a virtual machine whose idle cores halt),
// the first writes of the block pile up some 20 pages in the pipe, more than
// the few freed ones that the kernel keeps for the next write; each of the
// others is allocated and cleared anew. Per 64 MB into a pipe, 16 KiB blocks
// cost the reader 3,900 to 5,700 sleeps and the pipe 68,000 to 92,000 fresh
// pages; 64 KiB blocks 1,000 to 3,000 and 15,000 to 34,000 (before the
// backlog of put_out()), in about 0.7 of the time where the two cores share a
// cache and 0.8 to 0.95 where not.
// 96 KiB gained a few percent more, and took peak memory past 2.5 MiB at
// 1 GB.
// Static, so that start-up does not touch (and probe) every page of them.
// Each starts a page of its own, so that no code shares a page with them:
// sparc64 links its PLT, which is code, beside them in the writable segment,
// and an emulator (qemu-user) translates a page's code again after every
// write to that page. 64 KiB is the largest page that Linux uses; on Windows
// no code is writable.
constexpr std::size_t block = 65536, line_max = 24 + 16;
#ifdef _WIN32
constexpr std::size_t page = 16;
#else
constexpr std::size_t page = 65536;
#endif
alignas(page) static unsigned char in[block];
alignas(page) static char out[(block + 2) * line_max];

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

// One line on standard error, "chardump: what" and ": reason" where there is
// one, in one write_all(); a line that cannot go out is given up.
static void complain(const char *what, const char *reason = nullptr) {
    char line[512];
    const int length =
        std::snprintf(line, sizeof line, "chardump: %s%s%s\n", what, reason != nullptr ? ": " : "",
                      reason != nullptr ? reason : "");
    write_all(
        2, line,
        static_cast<std::size_t>(std::min(std::max(length, 0), static_cast<int>(sizeof line) - 1)));
}

static int write_error(int code) {
    complain("write error", std::strerror(code));
    return 1;
}

// The errno of the first write to standard output that failed, or 0.
static int write_failure = 0;

// Writes length bytes at text to standard output, whole (write_all), unless
// a write has failed already. Returns whether all went out; the failure is
// left for finish().
static bool put(const char *text, std::size_t length) {
    if (write_failure == 0) {
        write_failure = write_all(1, text, length);
    }
    return write_failure == 0;
}

// The end of every run, once all is written: the first failed write is
// reported, else standard output is closed, which is where a file system
// that writes late (NFS, a quota) reports its failure.
static int finish() {
    if (write_failure != 0) {
        return write_error(write_failure);
    }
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
        return "Usage: chardump [OPTION]\n"
               "Lists each character of the file 2.txt with its position and code.\n\n"
               "      --help     display this help and exit\n"
               "      --version  output version information and exit\n\n"
               "Manual: man chardump (on Windows, README.txt beside the program).\n";
    }
    // The name and version, and the copyright and licence of LICENSE.
    return std::strcmp(arg, "--version") == 0 ? "chardump " CONSOLETOOLS_VERSION "\n"
                                                "Copyright (c) 2026 The consoletools developers\n"
                                                "License: MIT\n"
                                              : nullptr;
}

// How much of 2.txt the listing may read, given what standard output is.
enum class Reading : std::uint8_t { all, nothing, refused };

// Refuses to read 2.txt, for the reason given.
static Reading refuse(const char *what, const char *reason) {
    complain(what, reason);
    return Reading::refused;
}

// Where standard output is the file fp reads, each line written could be read
// in turn and listed again, without end: so chardump refuses a file with
// bytes to read, and a FIFO, a socket or a block device, which never has any
// by its size. An empty file, as "chardump > 2.txt" leaves it, is listed as
// the check saw it, so that a byte that arrives later cannot start the loop.
// A terminal shows what is written and gives what is typed, so it is listed.
// The same file is the same device and inode (a hard link too), a block
// device the same device number through any node of it, or on Windows the
// same volume and file ID. Standard output is taken as closed only where it
// is, and where whether it is 2.txt cannot be told, 2.txt is refused.
#ifdef _WIN32
// A file's identity: its volume and file ID (before Windows 8, by the older
// query), and its times. Wine gives a handle that it inherited from a Unix
// shell a file ID but no volume (0, and the older query fails outright);
// there the file's times stand in for its volume.
struct Identity {
    FILE_ID_INFO id;
    FILE_BASIC_INFO times;
};

static bool identify(HANDLE handle, Identity &file) {
    BY_HANDLE_FILE_INFORMATION old;
    if (!GetFileInformationByHandleEx(handle, FileIdInfo, &file.id, sizeof file.id)) {
        if (!GetFileInformationByHandle(handle, &old)) {
            return false;
        }
        std::memset(&file.id, 0, sizeof file.id);
        file.id.VolumeSerialNumber = old.dwVolumeSerialNumber;
        const ULONGLONG index = ULONGLONG{old.nFileIndexHigh} << 32 | old.nFileIndexLow;
        std::memcpy(file.id.FileId.Identifier, &index, sizeof index);
    }
    return GetFileInformationByHandleEx(handle, FileBasicInfo, &file.times, sizeof file.times) != 0;
}

static bool same_file(const Identity &a, const Identity &b) {
    if (std::memcmp(&a.id.FileId, &b.id.FileId, sizeof a.id.FileId) != 0) {
        return false;
    }
    if (a.id.VolumeSerialNumber != 0 && b.id.VolumeSerialNumber != 0) {
        return a.id.VolumeSerialNumber == b.id.VolumeSerialNumber;
    }
    return a.times.CreationTime.QuadPart == b.times.CreationTime.QuadPart &&
           a.times.LastWriteTime.QuadPart == b.times.LastWriteTime.QuadPart &&
           a.times.ChangeTime.QuadPart == b.times.ChangeTime.QuadPart;
}

static const char *last_error() {
    static char text[256];
    const DWORD code = GetLastError();
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       text, sizeof text, nullptr) == 0) {
        std::snprintf(text, sizeof text, "error %lu", static_cast<unsigned long>(code));
    }
    text[std::strcspn(text, "\r\n")] = '\0';
    return text;
}

// Standard output's identity, where it is a file on a disk; false otherwise,
// with what that means for 2.txt in verdict.
static bool output_identity(Identity &to, Reading &verdict) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const DWORD type = GetFileType(output);
    // Only a handle that is not open is closed; a console or a pipe, which
    // has no file identity, gives no reason to refuse.
    const DWORD error = type == FILE_TYPE_UNKNOWN ? GetLastError() : NO_ERROR;
    const bool unknown = error != NO_ERROR && error != ERROR_INVALID_HANDLE;
    if (unknown || (type == FILE_TYPE_DISK && !identify(output, to))) {
        verdict = refuse("standard output", last_error());
        return false;
    }
    verdict = Reading::all;
    return type == FILE_TYPE_DISK;
}

static Reading may_read(std::FILE *fp) {
    const int fd = _fileno(fp);
    Identity from, to;
    LARGE_INTEGER size;
    Reading verdict = Reading::all;
    if (fd == 1) {
        return Reading::all; // standard output was closed, and 2.txt took its place
    }
    if (!output_identity(to, verdict)) {
        return verdict;
    }
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime gives the handle as an intptr_t
    HANDLE input = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (!identify(input, from) || !GetFileSizeEx(input, &size)) {
        return refuse("2.txt", last_error());
    }
    if (!same_file(from, to)) {
        return Reading::all;
    }
    return size.QuadPart > 0 ? refuse("2.txt", "input file is output file") : Reading::nothing;
}
#else
static bool same_file(const struct stat &a, const struct stat &b) {
    if (S_ISBLK(a.st_mode) && S_ISBLK(b.st_mode)) {
        return a.st_rdev == b.st_rdev;
    }
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether 2.txt, being standard output too, would give back what is written
// to it, or be written over: anything but an empty file.
static bool reads_back(const struct stat &file) {
    return S_ISFIFO(file.st_mode) || S_ISSOCK(file.st_mode) || S_ISBLK(file.st_mode) ||
           file.st_size > 0;
}

static Reading may_read(std::FILE *fp) {
    const int fd = fileno(fp);
    struct stat from, to;
    if (fd == STDOUT_FILENO) {
        return Reading::all; // standard output was closed, and 2.txt took its place
    }
    if (fstat(STDOUT_FILENO, &to) != 0) {
        const int error = errno;
        // Nothing written to a closed output can be read back; its write error
        // is reported. Only the descriptor itself says that it is closed.
        const bool closed = fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF;
        return closed ? Reading::all : refuse("standard output", std::strerror(error));
    }
    if (fstat(fd, &from) != 0) {
        return refuse("2.txt", std::strerror(errno));
    }
    if (!same_file(from, to) || isatty(fd)) {
        return Reading::all;
    }
    return reads_back(from) ? refuse("2.txt", "input file is output file") : Reading::nothing;
}
#endif

static bool at_terminal() {
#ifdef _WIN32
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
#else
    return isatty(STDOUT_FILENO) != 0;
#endif
}

// The tails for every byte. At a terminal, where a byte of the file would act
// on the screen, each byte that is not printable ASCII shows in caret
// notation: ^@ to ^_ (TAB and LF too), ^? for DEL, and M- before the same
// for the byte less 80 (hex).
static void make_tails(Tails &tails, bool terminal) {
    tails.wide = terminal;
    for (int b = 0; b < 256; b++) {
        char *t = tails.text[b];
        *t++ = '\t';
        int c = b;
        if (terminal && c >= 0x80) {
            *t++ = 'M';
            *t++ = '-';
            c -= 0x80;
        }
        if (terminal && (c < 0x20 || c == 0x7F)) {
            *t++ = '^';
            c ^= 0x40;
        }
        *t++ = static_cast<char>(c);
        t = std::to_chars(t, t + 4, static_cast<signed char>(b)).ptr;
        *t++ = '\t';
        *t++ = '\n';
        tails.text[b][15] = static_cast<char>(1 + (t - tails.text[b])); // after a 1-digit position
    }
}

// Each block's lines go out (put_out) before the next read, so a slow 2.txt
// (a FIFO, a terminal) shows each line as its byte arrives, through a pipe
// too. Returns the most that one write is given: a whole block's lines, but
// on a pipe two pages. A write into a pipe fills it with fresh pages, which
// the kernel allocates, clears and frees again as the reader empties them;
// writes of two pages let a reader that keeps up hand the pipe back its
// pages for the next write: per 64 MB, 15,000 to 34,000 fresh pages, where
// writes of three pages took 90,000, of four 126,000 and whole blocks
// (about 250 pages each) 225,000, and the writer and the reader then took
// the pipe's lock in turn. Writes of one page woke the reader 15,000 to
// 22,000 times, not 1,300, and took 4 times the fresh pages: slower into
// cat, which makes two calls a write. A file takes whole blocks faster. A
// pipe is made 1 MiB where the kernel allows it, so that the reader can fall
// behind without stopping the writer; where it does not, the pipe stays as
// it is.
static std::size_t piece_size() {
#ifndef _WIN32
    struct stat to;
    if (fstat(STDOUT_FILENO, &to) == 0 && S_ISFIFO(to.st_mode)) {
#ifdef F_SETPIPE_SZ
        fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
#endif
        const long size = sysconf(_SC_PAGESIZE);
        return size > 0 ? 2 * static_cast<std::size_t>(size) : 8192;
    }
#endif
    return sizeof out;
}

// The last bytes of a block's lines, which go to a pipe in one write. Where
// the two cores share no cache, the reader's copies out of the pipe are slow,
// and the pipe's lock keeps them and the writer's apart: the writer spun on
// it for 40% of its time. Left a backlog, the reader copies it while the next
// block is listed. 256 KiB took 0.87 to 0.94 of the time of none there, and
// 1.05 to 1.09 where the cores share a cache, as its pages come fresh (75,000
// per 64 MB, not 15,000 to 34,000); 128 and 192 KiB gained less.
constexpr std::size_t backlog = 262144;

// Writes the length bytes at data, piece bytes a write at the most but the
// backlog at once; false if a write failed.
static bool put_out(const char *data, std::size_t length, std::size_t piece) {
    for (std::size_t at = 0, part = 0; at < length; at += part) {
        part = length - at <= backlog ? length - at : std::min(piece, length - at);
        if (!put(data + at, part)) {
            return false;
        }
    }
    return true;
}

// What there is of the next block, up to block bytes; 0 at the end, -1 on
// failure. read() gives what is there without waiting for a whole block.
static long read_block(std::FILE *fp, Reading reading) {
    if (reading == Reading::nothing) {
        return 0;
    }
#ifdef _WIN32
    return _read(_fileno(fp), in, block); // in text mode, as the stream was opened
#else
    return read(fileno(fp), in, block);
#endif
}

// Writes the position at o with fixed-size stores, whose overrun the next
// store covers. One 16-byte store takes positions of up to 16 digits; a
// second, for positions of up to 24 digits (more than any file can hold),
// costs nothing while unused.
static void put_position(char *o, const Position &at) {
    std::memcpy(o, at.text, 16);
    if (at.lead >= 16) {
        std::memcpy(o + 16, at.text + 16, 8);
    }
}

// Carries a ten of the last digit, now 0, into the digits before it; a
// position of a digit more makes every line a byte longer.
static void carry(Position &at, Tails &tails) {
    std::size_t d = at.lead;
    while (d > 0 && at.text[d - 1] == '9') {
        at.text[--d] = '0';
    }
    if (d > 0) {
        at.text[d - 1]++;
        return;
    }
    at.text[++at.lead] = '0'; // all nines: a one and zeros
    at.text[0] = '1';
    for (char *tail : tails.text) {
        tail[15]++;
    }
}

// The line at o of the position at and a byte's tail; returns where it ends.
static char *put_text(char *o, const Position &at, const char *tail) {
    put_position(o, at);
    std::memcpy(o + at.lead + 1, tail, 16);
    return o + line_length(tail);
}

// The line of the byte b at o, one at a time; returns where it ends.
static char *put_line(char *o, Position &at, unsigned char b, Tails &tails) {
    o = put_text(o, at, tails.text[b]);
    if (++at.text[at.lead] > '9') {
        at.text[at.lead] = '0';
        carry(at, tails);
    }
    return o;
}

// The first 16 bytes of a position's text as a vector of two words, which
// GCC and Clang keep in one vector register where the machine has them, and
// in words where not. The last digit steps there, in the register: a prefix
// read back from memory after a digit was stored into it waits for that
// store, and two words in a struct are not kept in registers by every
// compiler. Adding a word made of bytes adds each byte to its own: no digit
// comes near a byte's limit, so nothing carries across bytes, whatever the
// order of a word's bytes. (Four words of 32 bits, where the machine's are,
// took i386 more instructions, not fewer.)
using Prefix = std::uint64_t __attribute__((vector_size(16)));

// A prefix stored from its register at o, which may be unaligned. Clang
// lowers memcpy from the prefix's address to a copy through a stack slot:
// a store and a load forwarded from it on every line, which took its build
// to 1.47 times g++'s time; a store of an unaligned type it makes directly.
template <typename T> struct __attribute__((packed, may_alias)) Unaligned {
    T value; // at any address, over bytes of any type
};

template <typename T> static void store(char *o, const T &value) {
    reinterpret_cast<Unaligned<T> *>(o)->value = value;
}

// A word with 1 in the byte at place i (0 to 7) of its memory, whichever the
// byte order; the compilers fold the test of the order away.
static std::uint64_t one_in_byte(std::size_t i) {
    const std::uint64_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return std::uint64_t{1} << 8 * (first == 1 ? i : 7 - i);
}

// One at the digit's place of a prefix, made in registers. (Given by
// reference: a vector returned by value would change the ABI where there is
// no vector unit.)
static void make_one(Prefix &one, std::size_t digit) {
    one = Prefix{0, 0};
    one[digit / 8] = one_in_byte(digit % 8);
}

// The ten lines of a decade, from the ten bytes at from and the prefix
// start, whose last digit (at lead) is 0. A line is two stores: the prefix,
// at the line's start, of which the position is the first lead + 1 bytes
// (only its first word while that holds them), and the byte's tail of width
// bytes after the last digit, which covers the rest of the prefix (its own
// padding the next line covers). Within a decade only
// the last digit moves, so the prefix steps by one at its place, in the
// register, and no digit is written to memory and read back. The word that
// moves (by one, which has 1 at the digit's byte) is fixed for each copy, so
// that where there is no vector unit the other word is not added to.
template <int moving, std::size_t width>
static char *decade(char *o, const unsigned char *from, std::size_t lead, const Prefix &start,
                    std::uint64_t one, const Tails &tails) {
    const Prefix step = moving == 0 ? Prefix{one, 0} : Prefix{0, one};
    Prefix p = start;
#pragma GCC unroll 10
    for (int k = 0; k < 10; k++) {
        const char *tail = tails.text[from[k]];
        if (moving == 0) {
            store(o, p[0]);
        } else {
            store(o, p);
        }
        p += step;
        std::memcpy(o + lead + 1, tail, width);
        o += line_length(tail);
    }
    return o;
}

// A decade's lines, by the copy for the word that moves and the tails' width.
static char *any_decade(char *o, const unsigned char *from, std::size_t lead, const Prefix &p,
                        std::uint64_t one, const Tails &tails) {
    if (tails.wide) {
        return lead < 8 ? decade<0, 16>(o, from, lead, p, one, tails)
                        : decade<1, 16>(o, from, lead, p, one, tails);
    }
    return lead < 8 ? decade<0, 8>(o, from, lead, p, one, tails)
                    : decade<1, 8>(o, from, lead, p, one, tails);
}

// Lists the whole decades of the count bytes at from, from a position whose
// last digit is 0, while it has at most 16 digits; returns how many bytes it
// listed. Only the last digit differs within a decade, and the tens digit
// steps between decades in registers too, up to the one that would carry
// past it, once in a hundred bytes: that carry is made on the text.
static long list_decades(const unsigned char *from, long count, char *&o, Position &at,
                         Tails &tails) {
    long c = 0;
    while (count - c >= 10 && at.lead < 16) {
        const std::size_t lead = at.lead;
        const std::uint64_t one = one_in_byte(lead % 8);
        Prefix ten;
        make_one(ten, lead > 0 ? lead - 1 : 0);
        // The decades whose tens digit steps in registers, then one more.
        const long steps =
            std::min<long>(lead > 0 ? '9' - at.text[lead - 1] : 0, (count - c) / 10 - 1);
        Prefix p;
        std::memcpy(&p, at.text, 16);
        for (long d = 0;; d++) {
            o = any_decade(o, from + c, lead, p, one, tails);
            c += 10;
            if (d == steps) {
                break;
            }
            p += ten;
        }
        std::memcpy(at.text, &p, 16);
        carry(at, tails);
    }
    return c;
}

// The lines of the got bytes of in, at o; returns where they end: one at a
// time up to a decade's start, then by decades, then the rest.
static char *list(long got, char *o, Position &at, Tails &tails) {
    long c = 0;
    for (; c < got && at.text[at.lead] != '0'; c++) {
        o = put_line(o, at, in[c], tails);
    }
    c += list_decades(in + c, got - c, o, at, tails);
    for (; c < got; c++) {
        o = put_line(o, at, in[c], tails);
    }
    return o;
}

// Lists 2.txt, block by block, then the end-of-file line and the count.
// Returns the errno of a failed read, or 0; a failed write stops the listing
// and is left for finish() to report. Each write takes piece bytes at most.
static int dump(std::FILE *fp, Reading reading, Tails &tails, std::size_t piece) {
    Position at;
    std::memset(at.text, '0', sizeof at.text);
    at.lead = 0;
    for (long got = 1; got > 0;) {
        got = read_block(fp, reading);
        if (got < 0) {
            return errno;
        }
        char *o = list(got, out, at, tails);
        if (got == 0) {
            o = put_text(o, at, tails.text[0xFF]); // its position is the count
            put_position(o, at);
            o += at.lead + 1;
            *o++ = '\n';
        }
        if (!put_out(out, static_cast<std::size_t>(o - out), piece)) {
            return 0; // reading on would be wasted
        }
    }
    return 0;
}

// 2.txt failed first, so it is the one reported: "wrong!" after the lines of
// what was read, and the reason.
static int wrong(int error) {
    put("wrong!\n", 7);
    complain("2.txt", std::strerror(error));
    return 1;
}

#ifndef _WIN32
// Why standard output may be 2.txt, which could not be opened (for error),
// or nullptr where it surely is not: where it is closed, or no file to write
// over (a pipe, a socket, a terminal or another character device), or no
// file has the name, or the name gives another file. Where the name cannot
// be looked up (a folder that may not be searched, an I/O error), a file or
// a block device may be 2.txt.
static const char *may_be_input(int error) {
    struct stat file, to;
    if (fstat(STDOUT_FILENO, &to) != 0) {
        const bool closed = fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF;
        return closed ? nullptr : std::strerror(error);
    }
    if (!S_ISREG(to.st_mode) && !S_ISBLK(to.st_mode)) {
        return nullptr;
    }
    if (stat("2.txt", &file) != 0) {
        return errno == ENOENT ? nullptr : std::strerror(error);
    }
    return same_file(file, to) ? "input file is output file" : nullptr;
}
#endif

// 2.txt could not be opened: "wrong!" and the reason, but not into 2.txt
// itself, where standard output may be 2.txt and chardump may not read it
// (write-only to this user, no descriptor left to read it by, or its name
// not to be looked up): that is refused as an output that is its input is,
// and 2.txt stays as it was. (Windows tells the files apart by their
// handles only.)
static int unopened(int error) {
#ifndef _WIN32
    if (const char *reason = may_be_input(error)) {
        refuse("2.txt", reason);
        return 1;
    }
#endif
    return wrong(error);
}

int main(int argc, char **argv) {
    if (const char *text = asked(argc, argv)) {
        put(text, std::strlen(text));
        return finish();
    }

    std::FILE *fp = std::fopen("2.txt", "r");
    if (fp == nullptr) {
        return unopened(errno);
    }
    const Reading reading = may_read(fp);
    if (reading == Reading::refused) {
        std::fclose(fp);
        return 1; // before a byte is read or written, so 2.txt stays as it was
    }

    Tails tails;
    make_tails(tails, at_terminal());
    const std::size_t piece = piece_size();
    const int error = dump(fp, reading, tails, piece);
    const int status = error != 0 ? wrong(error) : finish(); // errno as the failure left it
    std::fclose(fp);
    return status;
}
