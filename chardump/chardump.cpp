// chardump: list every character of "2.txt" with its position and signed code,
// then the number of characters.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    // With --help or --version alone, say what this is and stop; other
    // arguments are ignored, as they always were.
    if (argc == 2 &&
        (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0)) {
        const char *usage =
            "usage: chardump\n"
            "Lists every character of the file 2.txt in the current directory, one a line:\n"
            "its position, a tab, the character, its code as a signed byte and a tab; then\n"
            "a line for the end of the file, and the number of characters.\n"
            "Manual: man chardump (on Windows, README.txt beside the program).\n";
        std::fputs(argv[1][2] == 'h' ? usage : "chardump " CONSOLETOOLS_VERSION "\n", stdout);
        if (std::fflush(stdout) == 0 && !std::ferror(stdout)) {
            return 0;
        }
        std::fprintf(stderr, "chardump: write error: %s\n", std::strerror(errno));
        return 1;
    }

    std::FILE *fp = std::fopen("2.txt", "r");
    int read_error = fp == nullptr ? errno : 0;

    // What follows the position on a line, by byte: a tab, the byte, its code as
    // a signed char, a tab, a line feed. The end-of-file line uses the one for FF.
    char tail[256][8];
    unsigned char tail_len[256];
    for (int b = 0; b < 256; b++) {
        tail[b][0] = '\t';
        tail[b][1] = static_cast<char>(b);
        char *end = std::to_chars(tail[b] + 2, tail[b] + 6, static_cast<signed char>(b)).ptr;
        *end++ = '\t';
        *end++ = '\n';
        tail_len[b] = static_cast<unsigned char>(end - tail[b]);
    }

    // The position is kept as decimal text and counted up in place: its last
    // digit in `digit`, the digits before it in pos, ending at pos + 24 and
    // starting at first, with zeros before them to take a carry. A line is a
    // few fixed-size stores, each advanced by its real length, so out has room
    // for the overrun of the last one.
    char pos[48];
    std::memset(pos, '0', sizeof pos);
    char *const end = pos + 24;
    char *first = end;
    std::size_t lead = 0; // digits before the last
    char digit = '0';

    // A block is listed in full before the next read, so memory stays the same
    // for any file; 16 KiB of input makes an output that stays in the cache.
    constexpr std::size_t block = 16384, line_max = 20 + 8;
    unsigned char in[block];
    char out[(block + 2) * line_max + 24];
    bool more = fp != nullptr;
    while (more) {
        std::size_t got = std::fread(in, 1, block, fp);
        more = got == block;
        if (!more && std::ferror(fp)) {
            read_error = errno != 0 ? errno : EIO;
        }
        char *o = out;
        for (std::size_t c = 0; c < got; c++) {
            unsigned char b = in[c];
            std::memcpy(o, first, 16);
            if (lead > 16) {
                std::memcpy(o + 16, first + 16, 8); // past ten million billion
            }
            o[lead] = digit;
            o += lead + 1;
            std::memcpy(o, tail[b], 8);
            o += tail_len[b];
            if (++digit > '9') {
                digit = '0';
                char *d = end - 1;
                while (*d == '9') {
                    *d-- = '0';
                }
                ++*d;
                if (d < first) {
                    first = d;
                    lead++;
                }
            }
        }
        if (!more && read_error == 0) {
            // The end-of-file line, then the count: both carry the position.
            std::memcpy(o, first, 24);
            o += lead;
            *o++ = digit;
            std::memcpy(o, tail[0xFF], 8);
            o += tail_len[0xFF];
            std::memcpy(o, first, 24);
            o += lead;
            *o++ = digit;
            *o++ = '\n';
        }
        std::size_t len = static_cast<std::size_t>(o - out);
        if (std::fwrite(out, 1, len, stdout) != len) {
            break; // reported below; reading on would be wasted
        }
    }

    if (read_error != 0) {
        std::fputs("wrong!\n", stdout);
        std::fflush(stdout);
        std::fprintf(stderr, "chardump: 2.txt: %s\n", std::strerror(read_error));
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "chardump: write error: %s\n", std::strerror(errno));
        return 1;
    }
    return read_error != 0 ? 1 : 0;
}
