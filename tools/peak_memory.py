#!/usr/bin/env python3
"""Peak resident memory (VmHWM) of a command, over several runs.

    tools/peak_memory.py [-n RUNS] [--fresh-data] -- COMMAND [ARGS...]

Runs COMMAND RUNS times (default 5) and prints each run's peak resident set, then the
median, in MiB and KiB. The figure is the kernel's high-water mark of the
process's resident pages, the VmHWM line of /proc/PID/status, read at its exit through
wait4's ru_maxrss (the status file has no memory lines once the process is a zombie).
Only the command's own process counts, not its children. --fresh-data appends
`--data-dir DIR` with a new empty folder for each run, as a first launch of the game has.
Fails if a run exits with a status other than 0.

    tools/peak_memory.py -- build/lanerush --headless --autoplay --endless --minutes 60 --seed 1
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile


def one_run(command: list[str], fresh_data: bool) -> int:
    """Peak resident set of one run, in KiB."""
    with tempfile.TemporaryDirectory(prefix="lr_peak_") as data:
        argv = command + (["--data-dir", data] if fresh_data else [])
        proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            sys.exit(f"{' '.join(argv)} exited with {code}")
        return usage.ru_maxrss  # KiB on Linux


def main() -> None:
    parser = argparse.ArgumentParser(description="Peak resident memory (VmHWM) of a command.")
    parser.add_argument("-n", "--runs", type=int, default=5)
    parser.add_argument("--fresh-data", action="store_true",
                        help="append --data-dir with a new empty folder to each run")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command or args.runs < 1:
        parser.error("give RUNS >= 1 and a command after --")
    peaks = []
    for i in range(args.runs):
        kib = one_run(command, args.fresh_data)
        peaks.append(kib)
        print(f"run {i + 1}: VmHWM {kib / 1024:6.1f} MiB ({kib} KiB)")
    median = statistics.median(peaks)
    print(f"{' '.join(command)}, {args.runs} runs")
    print(f"VmHWM median {median / 1024:.1f} MiB ({median:.0f} KiB), "
          f"min {min(peaks) / 1024:.1f}, max {max(peaks) / 1024:.1f}")


if __name__ == "__main__":
    main()
