/* The start-up floor: a program that makes only the exit system call,
 * linked statically without the C library's start files. */
#include <sys/syscall.h>
#include <unistd.h>

void _start(void);

void _start(void) {
    syscall(SYS_exit, 0);
    for (;;) {
    }
}
