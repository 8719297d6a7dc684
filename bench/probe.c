/* The mode of a pair of cores, as a pipe between them meets it: a cache line
 * bounced between a thread on each, in 31 bursts of 200 round trips; prints
 * the median burst's nanoseconds a round trip. Where the two share a cache a
 * round trip takes some 70 to 150 ns, where not 300 ns and more, and a pipe
 * between them costs the same way; on a virtual machine a pair can move
 * from one to the other within seconds. A few milliseconds in all.
 *   usage: probe CORE CORE */
#define _GNU_SOURCE
#include <pthread.h>
#include <sched.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { bursts = 31, trips = 200 };

static _Alignas(64) atomic_long line;

static int pin(unsigned core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    return sched_setaffinity(0, sizeof set, &set);
}

/* The other core's side: a -1 once it runs there, then each odd value
 * answered with the next even one. */
static void *answer(void *core) {
    if (pin(*(unsigned *)core) != 0) {
        exit(2);
    }
    atomic_store(&line, -1);
    for (long i = 0; i < (long)bursts * trips; i++) {
        while (atomic_load_explicit(&line, memory_order_acquire) != 2 * i + 1) {
        }
        atomic_store_explicit(&line, 2 * i + 2, memory_order_release);
    }
    return NULL;
}

static double since(const struct timespec *t0) {
    struct timespec t1;
    clock_gettime(CLOCK_MONOTONIC, &t1);
    return (double)(t1.tv_sec - t0->tv_sec) * 1e9 + (double)(t1.tv_nsec - t0->tv_nsec);
}

static int compare(const void *a, const void *b) {
    double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

int main(int argc, char **argv) {
    char *end1 = NULL, *end2 = NULL;
    unsigned long here = argc == 3 ? strtoul(argv[1], &end1, 10) : CPU_SETSIZE;
    unsigned long there = argc == 3 ? strtoul(argv[2], &end2, 10) : CPU_SETSIZE;
    unsigned other = (unsigned)there;
    pthread_t thread;
    double ns[bursts];
    if (here >= CPU_SETSIZE || there >= CPU_SETSIZE || *end1 != '\0' || *end2 != '\0' ||
        pin((unsigned)here) != 0 || pthread_create(&thread, NULL, answer, &other) != 0) {
        fprintf(stderr, "usage: probe CORE CORE (two cores it may run on)\n");
        return 2;
    }
    while (atomic_load(&line) != -1) {
    }
    for (long k = 0, i = 0; k < bursts; k++) {
        struct timespec t0;
        clock_gettime(CLOCK_MONOTONIC, &t0);
        for (long last = i + trips; i < last; i++) {
            atomic_store_explicit(&line, 2 * i + 1, memory_order_release);
            while (atomic_load_explicit(&line, memory_order_acquire) != 2 * i + 2) {
            }
        }
        ns[k] = since(&t0) / trips;
    }
    pthread_join(thread, NULL);
    qsort(ns, bursts, sizeof ns[0], compare);
    printf("%.0f\n", ns[bursts / 2]);
    return 0;
}
