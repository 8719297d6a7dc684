/* Times programs started directly, with no shell between:
 *   spawn RUNS INPUT CMD... [-- CMD...]
 * prints a line for each run with each command's milliseconds, its input
 * INPUT and its output /dev/null. */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
extern char **environ;
int main(int argc, char **argv) {
    char **cmds[16];
    int n = 0, runs = argc > 3 ? atoi(argv[1]) : 0;
    for (int i = 3; i < argc && n < 16; i++) {
        if (i == 3 || argv[i - 1] == NULL) {
            cmds[n++] = argv + i;
        }
        if (strcmp(argv[i], "--") == 0) {
            argv[i] = NULL;
        }
    }
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 0, argv[2], O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    for (int r = 0; r < runs; r++) {
        for (int c = 0; c < n; c++) {
            struct timespec t0, t1;
            pid_t pid;
            int status;
            clock_gettime(CLOCK_MONOTONIC, &t0);
            if (posix_spawn(&pid, cmds[c][0], &io, NULL, cmds[c], environ) != 0 ||
                waitpid(pid, &status, 0) != pid || status != 0) {
                fprintf(stderr, "spawn: %s failed\n", cmds[c][0]);
                return 1;
            }
            clock_gettime(CLOCK_MONOTONIC, &t1);
            printf("%.4f%c",
                   (double)(t1.tv_sec - t0.tv_sec) * 1e3 + (double)(t1.tv_nsec - t0.tv_nsec) / 1e6,
                   c + 1 < n ? ' ' : '\n');
        }
    }
    return 0;
}
