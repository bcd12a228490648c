/*
 * pair_timer RUNS BASELINE [ARG...] -- COMMAND [ARG...]
 *
 * Starts BASELINE and COMMAND, each with its own arguments, alternately, RUNS
 * times each, with standard output to /dev/null, and prints on one line the
 * median wall time of BASELINE and of COMMAND in microseconds and the median
 * of the per-pair ratios COMMAND / BASELINE:
 *   baseline 883.0 us, command 1086.0 us, ratio 1.230 (medians of 400 pairs)
 * Alternating keeps both under the same load. To compare two builds of one
 * program, give both the same arguments.
 *
 * Both commands must exit with status 0 every time: a run that crashes or
 * fails is not a time worth having, so it stops the timer with a message and
 * status 2.
 */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

static double run_once(char *const argv[], posix_spawn_file_actions_t *actions)
{
    struct timespec start, end;
    pid_t child;
    int status;

    clock_gettime(CLOCK_MONOTONIC, &start);
    if (posix_spawn(&child, argv[0], actions, NULL, argv, environ) != 0) {
        perror(argv[0]);
        exit(2);
    }
    if (waitpid(child, &status, 0) != child) {
        perror("waitpid");
        exit(2);
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (WIFSIGNALED(status)) {
        fprintf(stderr, "pair_timer: %s was ended by signal %d\n", argv[0], WTERMSIG(status));
        exit(2);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "pair_timer: %s exited with status %d, not 0\n", argv[0],
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        exit(2);
    }
    return (double)(end.tv_sec - start.tv_sec) * 1e6 + (double)(end.tv_nsec - start.tv_nsec) / 1e3;
}

static int by_value(const void *a, const void *b)
{
    const double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

static double median(double *values, int count)
{
    qsort(values, (size_t)count, sizeof *values, by_value);
    return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

int main(int argc, char *argv[])
{
    int separator = 3;
    while (separator < argc && strcmp(argv[separator], "--") != 0)
        ++separator;
    if (separator + 1 >= argc) {
        fprintf(stderr, "usage: pair_timer RUNS BASELINE [ARG...] -- COMMAND [ARG...]\n");
        return 2;
    }
    const int runs = atoi(argv[1]);
    argv[separator] = NULL; /* ends the baseline's argument vector */
    char **baseline = argv + 2;
    char **command = argv + separator + 1;
    double *base = malloc(sizeof(double) * (size_t)runs);
    double *tool = malloc(sizeof(double) * (size_t)runs);
    double *ratio = malloc(sizeof(double) * (size_t)runs);
    if (runs < 1 || !base || !tool || !ratio)
        return 2;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    for (int i = 0; i < 10; ++i) { /* warm the caches */
        run_once(baseline, &actions);
        run_once(command, &actions);
    }
    for (int i = 0; i < runs; ++i) {
        /* Swap the order every other pair so that neither always goes first. */
        if (i % 2) {
            tool[i] = run_once(command, &actions);
            base[i] = run_once(baseline, &actions);
        } else {
            base[i] = run_once(baseline, &actions);
            tool[i] = run_once(command, &actions);
        }
        ratio[i] = tool[i] / base[i];
    }
    printf("baseline %.1f us, command %.1f us, ratio %.3f (medians of %d pairs)\n",
           median(base, runs), median(tool, runs), median(ratio, runs), runs);
    return 0;
}
