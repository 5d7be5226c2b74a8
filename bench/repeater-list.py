#!/usr/bin/env python3
"""Whole-process wall time of a full repeater list's export and import.

Makes a 1,500-entry list for the ID-5100 (50 groups of 30: DV repeaters
with gateways, FM repeaters with tones), loads it into the real ID-5100
image (whose list is empty), and then times, median of the runs:
  export  EXE --list=repeaters FULL.ICF > /dev/null
  import  EXE ID-5100.ICF NEW.ICF < list.csv   (the whole list rebuilt)
  image   EXE ID-5100.ICF NEW.ICF < header     (loading and writing alone)
each against the floor of 10 ms a run.

Usage: bench/repeater-list.py [--runs N] [EXE] [TESTDATA]
(defaults: build-bench/chanmill and ../shared/testdata beside the project);
bench/repeater-list.py --write FILE writes the list and nothing else.
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FLOOR_MS = 10.0
HEADER = ("Group No,Group Name,Name,Sub Name,Repeater Call Sign,Gateway Call Sign,Frequency,"
          "Dup,Offset,Mode,TONE,Repeater Tone,RPT1USE,Position,Latitude,Longitude,UTC Offset")


def full_list():
    rows = [HEADER]
    for i in range(1500):
        group, fm = i // 30 + 1, i % 3 == 2
        hertz = (438000000 if i % 2 else 145000000) + (i % 40) * 12500
        rows.append(",".join([
            str(group), f"Group {group:02d}", f"Name {i:04d}", f"Sub {i % 100:02d}",
            f"VK{i:04d} {'ABC'[i % 3]}", "" if fm else f"VK{i // 3:04d} G",
            f"{hertz / 1e6:.6f}", "DUP-" if i % 2 else "DUP+", "5.000000" if i % 2 else "0.600000",
            "FM" if fm else "DV", "TSQL" if fm else "OFF", "91.5Hz" if fm else "88.5Hz",
            "YES" if i % 4 else "NO", "Approximate", f"{-33.5 + i / 1000:.6f}",
            f"{151.2 + i / 1000:.6f}", "+10:00"]))
    return "\r\n".join(rows) + "\r\n"


def run_once(argv, stdin):
    actions = [(os.POSIX_SPAWN_OPEN, 0, stdin, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
               (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    os.waitpid(pid, 0)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=31)
    parser.add_argument("--write", metavar="FILE")
    parser.add_argument("exe", nargs="?", default=os.path.join(HERE, "build-bench", "chanmill"))
    parser.add_argument("data", nargs="?", default=os.path.join(HERE, "..", "shared", "testdata"))
    args = parser.parse_args()
    if args.write:
        with open(args.write, "w", newline="") as f:
            f.write(full_list())
        return
    exe = os.path.realpath(args.exe)
    image = os.path.join(args.data, "real", "ID-5100.ICF")
    with tempfile.TemporaryDirectory() as work:
        csv, header = os.path.join(work, "list.csv"), os.path.join(work, "header.csv")
        full, new = os.path.join(work, "full.ICF"), os.path.join(work, "new.ICF")
        with open(csv, "w", newline="") as f:
            f.write(full_list())
        with open(header, "w", newline="") as f:
            f.write(HEADER + "\r\n")
        with open(csv) as f:
            subprocess.run([exe, image, full], stdin=f, check=True, capture_output=True)
        workloads = [("export", [exe, "--list=repeaters", full], os.devnull),
                     ("import", [exe, image, new], csv),
                     ("image", [exe, image, new], header)]
        times = {name: [] for name, _, _ in workloads}
        for name, argv, stdin in workloads:  # one warm-up run each
            run_once(argv, stdin)
        for _ in range(args.runs):
            for name, argv, stdin in workloads:
                times[name].append(run_once(argv, stdin))
    for name, argv, _ in workloads:
        median = statistics.median(times[name]) * 1e3
        verdict = "under" if median < FLOOR_MS else "OVER"
        print(f"{name:7} {median:7.2f} ms  {verdict} the {FLOOR_MS:.0f} ms floor")


if __name__ == "__main__":
    main()
