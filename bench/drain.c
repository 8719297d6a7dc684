/* A pipe's reader that does nothing with what it reads: standard input is
 * read 1 MiB at a time (as much as chardump's pipe holds) until its end, and
 * dropped. */
#include <unistd.h>

int main(void) {
    static char buffer[1 << 20];
    ssize_t got;
    while ((got = read(0, buffer, sizeof buffer)) > 0) {
    }
    return got < 0;
}
