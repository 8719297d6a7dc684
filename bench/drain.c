/* A pipe's reader that does nothing with what it reads: standard input is
 * read 64 KiB at a time until its end, and dropped. */
#include <unistd.h>

int main(void) {
    static char buffer[65536];
    ssize_t got;
    while ((got = read(0, buffer, sizeof buffer)) > 0) {
    }
    return got < 0;
}
