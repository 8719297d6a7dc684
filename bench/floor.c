/* The floor of a listing: what chardump writes, with nothing else to do.
 * BUFFER bytes of LISTING from OFFSET (chardump's lines of one block), read
 * into memory, where they stay in the cache as chardump's block does, are
 * written to standard output over and over, WRITE bytes a call, until as
 * many bytes as LISTING holds are out; a pipe is made 1 MiB where the kernel
 * allows, as chardump makes it. Timed from outside, as a whole process.
 *   usage: floor LISTING OFFSET BUFFER WRITE */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

/* Writes n bytes of data, size bytes a call at the most; 0 on success. */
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
    int fd = argc == 5 ? open(argv[1], O_RDONLY) : -1;
    off_t offset = argc == 5 ? (off_t)atoll(argv[2]) : 0;
    size_t buffer = argc == 5 ? (size_t)atol(argv[3]) : 0;
    size_t size = argc == 5 ? (size_t)atol(argv[4]) : 0;
    if (fd < 0 || fstat(fd, &st) != 0 || offset < 0 || offset + (off_t)buffer > st.st_size ||
        buffer == 0 || size == 0) {
        fprintf(stderr, "usage: floor LISTING OFFSET BUFFER WRITE\n");
        return 2;
    }
    size_t total = (size_t)st.st_size;
    char *data = malloc(buffer);
    for (size_t at = 0; data != NULL && at < buffer;) {
        ssize_t got = pread(fd, data + at, buffer - at, offset + (off_t)at);
        if (got <= 0) {
            return 1;
        }
        at += (size_t)got;
    }
    if (data == NULL) {
        return 1;
    }
#ifdef F_SETPIPE_SZ
    struct stat out;
    if (fstat(1, &out) == 0 && S_ISFIFO(out.st_mode)) {
        fcntl(1, F_SETPIPE_SZ, 1 << 20);
    }
#endif
    for (size_t done = 0; done < total; done += buffer) {
        size_t part = total - done < buffer ? total - done : buffer;
        if (write_all(data, part, size) != 0) {
            return 1;
        }
    }
    return 0;
}
