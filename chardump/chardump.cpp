// chardump: list every character of "2.txt" with its position and signed code,
// then the number of characters.
#include <cerrno>
#include <charconv>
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

// Whether standard output is the file fp reads, and that file has bytes to
// read: each line written would then be read in turn and listed again, and
// the file would grow until the disk is full. The same file is the same
// device and inode, or the same volume and file index on Windows (a hard
// link too); an empty one, as "chardump > 2.txt" leaves it, is listed.
static bool reads_own_output(std::FILE *fp) {
    // With standard output closed, 2.txt itself may have been opened as 1.
#ifdef _WIN32
    BY_HANDLE_FILE_INFORMATION in, out;
    return _fileno(fp) != 1 &&
           GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(fp))), &in) &&
           GetFileInformationByHandle(GetStdHandle(STD_OUTPUT_HANDLE), &out) &&
           in.dwVolumeSerialNumber == out.dwVolumeSerialNumber &&
           in.nFileIndexHigh == out.nFileIndexHigh && in.nFileIndexLow == out.nFileIndexLow &&
           (in.nFileSizeHigh != 0 || in.nFileSizeLow != 0);
#else
    struct stat in, out;
    return fileno(fp) != STDOUT_FILENO && fstat(fileno(fp), &in) == 0 &&
           fstat(STDOUT_FILENO, &out) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino &&
           in.st_size > 0;
#endif
}

int main(int argc, char **argv) {
    // The first failure to write ends the program with one line on standard error.
    auto write_error = [](int code) {
        std::fprintf(stderr, "chardump: write error: %s\n", std::strerror(code));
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
        std::fputs(help
                       ? "usage: chardump [--help | --version]\n"
                         "Lists every character of the file 2.txt in the current directory, one\n"
                         "per line: its position, a tab, the character, its code as a signed byte\n"
                         "and a tab; then a line for the end of the file, and the number of\n"
                         "characters. At a terminal, a byte that is not printable ASCII shows in\n"
                         "caret notation: ^@ to ^_ for 00 to 1F (TAB ^I, LF ^J, ESC ^[), ^? for\n"
                         "DEL, and M- before the same for 80 to FF (FF as M-^?).\n"
                         "Manual: man chardump (on Windows, README.txt beside the program).\n"
                       : "chardump " CONSOLETOOLS_VERSION "\n",
                   stdout);
        return finish();
    }

    std::FILE *fp = std::fopen("2.txt", "r");
    int error = fp == nullptr ? errno : 0; // the first failure to open or read 2.txt
    if (fp != nullptr && reads_own_output(fp)) {
        std::fputs("chardump: 2.txt: input file is output file\n", stderr);
        return 1; // before a byte is read or written, so 2.txt stays as it was
    }

    // What follows the position on a line, by byte: a tab, the byte, its code as
    // a signed char, a tab, a line feed. The end-of-file line uses the one for FF.
    // At a terminal, where a byte of the file would act on the screen, each byte
    // that is not printable ASCII shows in caret notation: ^@ to ^_ (TAB and LF
    // too), ^? for DEL, and M- before the same for the byte less 80 (hex).
#ifdef _WIN32
    DWORD mode;
    const bool terminal = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
#else
    const bool terminal = isatty(STDOUT_FILENO) != 0;
#endif
    char tail[256][16];
    unsigned char tail_len[256];
    for (int b = 0; b < 256; b++) {
        char *t = tail[b];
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
        tail_len[b] = static_cast<unsigned char>(t - tail[b]);
    }

    // The position as decimal text, counted up in place: the digits before the
    // last in digits[0, lead), and the last digit, which changes on every line,
    // kept apart.
    char digits[32];
    std::memset(digits, '0', sizeof digits);
    std::size_t lead = 0;
    char last = '0';
    // Writes the position at o with fixed-size stores from digits, whose
    // overrun the next store covers; returns where it ends. One 16-byte store
    // takes positions of up to 17 digits; a second, for positions of up to 25
    // digits (more than any file can hold), costs nothing while unused,
    // where a 24-byte store on every line is a tenth slower. (Given by value,
    // lead and last stay in registers.)
    auto put_position = [&digits](char *o, std::size_t before, char unit) {
        std::memcpy(o, digits, 16);
        if (before > 16) {
            std::memcpy(o + 16, digits + 16, 8);
        }
        o[before] = unit;
        return o + before + 1;
    };

    // A block is listed in full before the next read, so memory stays the same
    // for any file; 16 KiB of input makes an output that stays in the cache.
    // read() gives what is there, and each block's lines go out in one write,
    // unbuffered, so a slow 2.txt (a FIFO, a terminal) shows each line as its
    // byte arrives, through a pipe too. A pipe is made 1 MiB where the kernel
    // allows it, so that a block's lines fit in it whole and the next block is
    // made while the reader copies; where it does not, the pipe stays as it is.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
#ifdef F_SETPIPE_SZ
    fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
#endif
    constexpr std::size_t block = 16384, line_max = 24 + 16;
    // Static, so that start-up does not touch (and probe) every page of them.
    static unsigned char in[block];
    static char out[(block + 2) * line_max];
    for (long got = 1; fp != nullptr && got > 0;) {
#ifdef _WIN32
        got = _read(_fileno(fp), in, block); // in text mode, as the stream was opened
#else
        got = read(fileno(fp), in, block);
#endif
        if (got < 0) {
            error = errno;
        }
        char *o = out;
        for (long c = 0; c < got; c++) {
            const unsigned char b = in[c]; // read once: the stores below may alias it
            o = put_position(o, lead, last);
            std::memcpy(o, tail[b], 16);
            o += tail_len[b];
            if (++last > '9') { // carry into the digits before
                last = '0';
                std::size_t d = lead;
                while (d > 0 && digits[d - 1] == '9') {
                    digits[--d] = '0';
                }
                if (d > 0) {
                    digits[d - 1]++;
                } else { // all nines: a digit more, a one and zeros
                    digits[lead++] = '0';
                    digits[0] = '1';
                }
            }
        }
        if (got == 0) {
            // The end-of-file line, then the count.
            o = put_position(o, lead, last);
            std::memcpy(o, tail[0xFF], 16);
            o += tail_len[0xFF];
            o = put_position(o, lead, last);
            *o++ = '\n';
        }
        const auto len = static_cast<std::size_t>(o - out);
        if (std::fwrite(out, 1, len, stdout) != len) {
            break; // reported below; reading on would be wasted
        }
    }

    if (error != 0) {
        // The first failure was 2.txt's, so it is the one reported.
        std::fputs("wrong!\n", stdout);
        std::fflush(stdout);
        std::fprintf(stderr, "chardump: 2.txt: %s\n", std::strerror(error));
        return 1;
    }
    return finish();
}
