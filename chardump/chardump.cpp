// chardump: list every character of "2.txt" with its position and signed code,
// then the number of characters.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

int main() {
    std::FILE *fp = std::fopen("2.txt", "r");
    int read_error = fp == nullptr ? errno : 0;

    // What follows the index on a line, by byte: a tab, the byte, its code as a
    // signed char, a tab, a line feed. The end-of-file line uses the one for FF.
    char tail[256][8];
    std::size_t tail_len[256];
    for (int b = 0; b < 256; b++) {
        tail[b][0] = '\t';
        tail[b][1] = static_cast<char>(b);
        char *end = std::to_chars(tail[b] + 2, tail[b] + 6, static_cast<signed char>(b)).ptr;
        *end++ = '\t';
        *end++ = '\n';
        tail_len[b] = static_cast<std::size_t>(end - tail[b]);
    }

    // A block is listed in full before the next read, so memory stays the same
    // for any file: at most a 20-digit index and an 8-byte tail a character.
    constexpr std::size_t block = 16384, line_max = 28;
    unsigned char in[block];
    char out[(block + 2) * line_max];
    std::uint64_t i = 0;
    bool more = fp != nullptr;
    while (more) {
        std::size_t got = std::fread(in, 1, block, fp);
        more = got == block;
        if (!more && std::ferror(fp)) {
            read_error = errno != 0 ? errno : EIO;
        }
        char *o = out;
        for (std::size_t c = 0; c < got; c++, i++) {
            o = std::to_chars(o, o + 20, i).ptr;
            std::memcpy(o, tail[in[c]], 8);
            o += tail_len[in[c]];
        }
        if (!more && read_error == 0) {
            o = std::to_chars(o, o + 20, i).ptr;
            std::memcpy(o, tail[0xFF], 8);
            o += tail_len[0xFF];
            o = std::to_chars(o, o + 20, i).ptr;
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
