/* Runs one program in a fresh process and prints what the whole process
   took: wall time from before the fork to the end of the wait, user and
   system CPU time and peak resident memory (wait4's rusage, which for a
   process that exec'd also counts what the forked copy of this runner held
   before the exec: the empty program's figure shows that floor). The
   program's standard output goes to OUT.
     run_measured OUT PROGRAM [ARGUMENTS...]
   prints: wall_ms user_ms system_ms peak_rss_kb */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double milliseconds(struct timeval t)
{
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s OUT PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) {
        perror(argv[1]);
        return 2;
    }
    struct timespec start, stop;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t child = fork();
    if (child < 0) {
        perror("fork");
        return 2;
    }
    if (child == 0) {
        dup2(out, STDOUT_FILENO);
        close(out);
        execv(argv[2], argv + 2);
        perror(argv[2]);
        _exit(127);
    }
    int status;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) < 0) {
        perror("wait4");
        return 2;
    }
    clock_gettime(CLOCK_MONOTONIC, &stop);
    close(out);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "%s: %s %d\n", argv[2], WIFEXITED(status) ? "exit status" : "signal",
                WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
        return 1;
    }
    double wall = (stop.tv_sec - start.tv_sec) * 1e3 + (stop.tv_nsec - start.tv_nsec) / 1e6;
    printf("%.3f %.3f %.3f %ld\n", wall, milliseconds(usage.ru_utime), milliseconds(usage.ru_stime),
           usage.ru_maxrss);
    return 0;
}
