#!/usr/bin/env python3
"""Whole-process wall time of chanmill exports against `cat` of the same file.

Runs `cat FILE` and `EXE FILE` for each executable in turn (alternating, so
that a busy machine slows all alike), each with its output to /dev/null, and
prints the median of the runs and its ratio to cat's median.

Usage: bench/export-vs-cat.py [--runs N] FILE EXE [EXE...]
"""
import argparse
import os
import shutil
import statistics
import time


def run_once(argv):
    actions = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
               (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    os.waitpid(pid, 0)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("file")
    parser.add_argument("exes", nargs="+")
    args = parser.parse_args()
    commands = [[shutil.which("cat"), args.file]] + [[os.path.realpath(e), args.file] for e in args.exes]
    times = [[] for _ in commands]
    for command in commands:  # one warm-up run each
        run_once(command)
    for _ in range(args.runs):
        for i, command in enumerate(commands):
            times[i].append(run_once(command))
    base = statistics.median(times[0])
    for command, t in zip(commands, times):
        median = statistics.median(t)
        print(f"{median * 1e3:8.3f} ms  {median / base:5.2f} x cat  {' '.join(command)}")


if __name__ == "__main__":
    main()
