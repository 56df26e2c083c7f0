#!/usr/bin/env python3
"""Process start to the first splash frame, headless.

    tools/startup_time.py [BUILD_DIR] [RUNS]     (defaults: build, 50)

Runs `BUILD_DIR/lanerush --headless --first-frame` RUNS times on a fresh data folder each
time (a first launch, the slow case) and prints the median and quartiles of: wall time
from spawn to the "first frame" line, wall time to exit, and the CPU time (user + system)
of the whole process. On a busy machine the CPU figure is the steadier one.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def one_run(game: str) -> tuple[float, float, float]:
    with tempfile.TemporaryDirectory(prefix="lr_startup_") as data:
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        start = time.perf_counter()
        proc = subprocess.Popen([game, "--headless", "--first-frame", "--data-dir", data],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
        assert proc.stdout is not None
        first = None
        for line in proc.stdout:
            if line.strip() == b"first frame":
                first = time.perf_counter()
        _, status, usage = os.wait4(proc.pid, 0)
        end = time.perf_counter()
        proc.returncode = os.waitstatus_to_exitcode(status)
        if first is None or proc.returncode != 0:
            sys.exit(f"{game} exited with {proc.returncode} without printing 'first frame'")
        return (first - start) * 1e3, (end - start) * 1e3, (usage.ru_utime + usage.ru_stime) * 1e3


def summary(name: str, values: list[float]) -> str:
    q = statistics.quantiles(values, n=4)
    return f"{name:<22} median {statistics.median(values):7.1f} ms   (quartiles {q[0]:.1f} .. {q[2]:.1f})"


def main() -> None:
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    game = os.path.join(build, "lanerush")
    one_run(game)  # warms the page cache
    results = [one_run(game) for _ in range(runs)]
    print(f"{game}, {runs} runs")
    print(summary("start to first frame", [r[0] for r in results]))
    print(summary("start to exit", [r[1] for r in results]))
    print(summary("CPU (user + sys)", [r[2] for r in results]))


if __name__ == "__main__":
    main()
