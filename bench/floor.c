/* The floor of a listing: FILE's bytes, read into memory before the clock
 * starts, written to standard output as chardump writes (through a pipe
 * made 1 MiB where the kernel allows), once in blocks of each size given;
 * prints the milliseconds of the fastest on standard error. Between two
 * writes into a file, the file is emptied, outside the timing.
 *   usage: floor FILE SIZE... */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* Writes n bytes of data in blocks of size; 0 on success. */
static int write_all(const char *data, size_t n, size_t size) {
    for (size_t at = 0; at < n;) {
        size_t part = n - at < size ? n - at : size;
        ssize_t done = write(1, data + at, part);
        if (done <= 0) {
            return 1;
        }
        at += (size_t)done;
    }
    return 0;
}

int main(int argc, char **argv) {
    struct stat st;
    int fd = argc > 2 ? open(argv[1], O_RDONLY) : -1;
    if (fd < 0 || fstat(fd, &st) != 0) {
        fprintf(stderr, "usage: floor FILE SIZE...\n");
        return 2;
    }
    size_t n = (size_t)st.st_size;
    char *data = malloc(n > 0 ? n : 1);
    for (size_t at = 0; data != NULL && at < n;) {
        ssize_t got = read(fd, data + at, n - at);
        if (got <= 0) {
            return 1;
        }
        at += (size_t)got;
    }
#ifdef F_SETPIPE_SZ
    fcntl(1, F_SETPIPE_SZ, 1 << 20);
#endif
    struct stat out;
    const int file = fstat(1, &out) == 0 && S_ISREG(out.st_mode);
    double best = -1;
    for (int i = 2; data != NULL && i < argc; i++) {
        if (file && (ftruncate(1, 0) != 0 || lseek(1, 0, SEEK_SET) != 0)) {
            return 1;
        }
        double start = now_ms();
        if (write_all(data, n, (size_t)atol(argv[i])) != 0) {
            return 1;
        }
        double ms = now_ms() - start;
        best = best < 0 || ms < best ? ms : best;
    }
    fprintf(stderr, "%.2f\n", best);
    return data == NULL;
}
