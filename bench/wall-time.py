#!/usr/bin/env python3
"""Whole-process wall time of real exports and imports, for two or more
chanmill executables (build them with the release preset: the static
program users run).

The workloads:
  export ID-5100   real/ID-5100.ICF to CSV (1000 channels)
  export TH-D74    real/TH-D74.d74 to CSV
  import ID-5100   its own export back into a new file (no line changes)
  import D-STAR    1000 full rows that change most fields (bench/dstar-csv.sh)
                   into real/ID-5100.ICF
  import 20,000    20,000 such rows (channels 0-999 in turn) into the same
                   image: a large import, where the cost per line shows

Each run is one process with its output to /dev/null; the executables take
turns run by run, so that a busy machine slows all alike. Prints the median of
each and its ratio to the first executable's (and the same of the processor
time the process used, which a shared machine disturbs less), and the
machine's load average before and after each workload (the machine may be
shared: a ratio means more than a median).

The speed budget: a faster path beside a simple one stays only where taking
it out makes one of these medians (200 runs) more than 10 % slower.

Usage: bench/wall-time.py [--runs N] [--data FOLDER] EXE [EXE...]
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run_once(argv, stdin_path):
    actions = [(os.POSIX_SPAWN_OPEN, 0, stdin_path, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
               (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    _, _, usage = os.wait4(pid, 0)
    return time.perf_counter() - start, usage.ru_utime + usage.ru_stime


def generated_csv(work, lines):
    path = os.path.join(work, f"dstar-{lines}.csv")
    with open(path, "wb") as out:
        subprocess.run([os.path.join(HERE, "bench", "dstar-csv.sh"), str(lines)], stdout=out,
                       check=True)
    return path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--data", default=os.path.join(HERE, "..", "shared", "testdata"))
    parser.add_argument("exes", nargs="+")
    args = parser.parse_args()
    real = os.path.join(os.path.realpath(args.data), "real")
    exes = [os.path.realpath(e) for e in args.exes]
    with tempfile.TemporaryDirectory() as work:
        export_csv = os.path.join(work, "export.csv")
        with open(export_csv, "wb") as out:
            subprocess.run([exes[0], os.path.join(real, "ID-5100.ICF")], stdout=out,
                           stderr=subprocess.DEVNULL, check=True)
        dstar_csv = generated_csv(work, 1000)
        large_csv = generated_csv(work, 20000)
        workloads = [
            ("export ID-5100", [os.path.join(real, "ID-5100.ICF")], os.devnull),
            ("export TH-D74", [os.path.join(real, "TH-D74.d74")], os.devnull),
            ("import ID-5100", [os.path.join(real, "ID-5100.ICF"), "new.ICF"], export_csv),
            ("import D-STAR", [os.path.join(real, "ID-5100.ICF"), "new.ICF"], dstar_csv),
            ("import 20,000", [os.path.join(real, "ID-5100.ICF"), "new.ICF"], large_csv),
        ]
        os.chdir(work)  # where the imports write new.ICF
        for label, arguments, stdin in workloads:
            load = os.getloadavg()[0]
            commands = [[exe] + arguments for exe in exes]
            times = [[] for _ in commands]
            cpu = [[] for _ in commands]
            for command in commands:  # one warm-up run each
                run_once(command, stdin)
            for _ in range(args.runs):
                for i, command in enumerate(commands):
                    wall, used = run_once(command, stdin)
                    times[i].append(wall)
                    cpu[i].append(used)
            print(f"{label:15} load average {load:.1f} before, {os.getloadavg()[0]:.1f} after")
            base = statistics.median(times[0])
            base_cpu = statistics.median(cpu[0])
            for exe, t, c in zip(exes, times, cpu):
                median = statistics.median(t)
                median_cpu = statistics.median(c)
                print(f"{label:15} {median * 1e3:8.3f} ms  {median / base:5.3f}"
                      f"   cpu {median_cpu * 1e3:7.3f} ms  {median_cpu / base_cpu:5.3f}  {exe}",
                      flush=True)


if __name__ == "__main__":
    main()
