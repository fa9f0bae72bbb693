#!/usr/bin/env python3
"""Start-up time of the application beside a bare main window of the same size.

Starts, alternately, the baseline (build/bench/startup_baseline) and the application through the
bench launcher (build/bench/startup_launcher with build/bin/data/app.so), each on the offscreen
platform with a fresh temporary home folder, and reads the time from process start to the first
paint that each prints. Prints the medians, the ratio and the peak memory (maximum resident set).

    bench/startup.py [--rounds N] [--build DIR]
"""
import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(command, home):
    env = dict(os.environ)
    env.update({
        "QT_QPA_PLATFORM": "offscreen",
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_RUNTIME_DIR": home,
        "BENCH_T0_NS": str(time.time_ns()),
    })
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 60
    output = b""
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid:
            break
        if time.monotonic() > deadline:
            process.kill()
            raise RuntimeError("%s did not finish" % command[0])
        time.sleep(0.005)
    output = process.stdout.read().decode()
    for line in output.splitlines():
        if line.startswith("first_paint_ms "):
            return float(line.split()[1]), usage.ru_maxrss
    raise RuntimeError("%s printed no first paint (exit %d)" % (command[0], status))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--build", default="build")
    args = parser.parse_args()
    root = pathlib.Path(__file__).resolve().parent.parent
    build = (root / args.build).resolve()
    subprocess.run(["cmake", "--build", str(build), "--target", "app", "app_assets", "startup_baseline",
                    "startup_launcher"], check=True, stdout=subprocess.DEVNULL)
    programs = {
        "baseline": [str(build / "bench" / "startup_baseline")],
        "app": [str(build / "bench" / "startup_launcher"), str(build / "bin" / "data" / "app.so")],
    }
    times = {name: [] for name in programs}
    memory = {name: [] for name in programs}
    # One warm-up of each (disk cache, font cache), then the measured rounds, alternating.
    for round_index in range(args.rounds + 1):
        for name, command in programs.items():
            with tempfile.TemporaryDirectory(prefix="tessevo-bench-home-") as home:
                ms, rss = run_once(command, home)
            if round_index > 0:
                times[name].append(ms)
                memory[name].append(rss)
    base = statistics.median(times["baseline"])
    app = statistics.median(times["app"])
    print("start-up to first paint, median of %d rounds" % args.rounds)
    print("  baseline (bare QMainWindow 1180x820): %8.1f ms   peak %6.1f MB" % (base, max(memory["baseline"]) / 1024))
    print("  application (runner's way):           %8.1f ms   peak %6.1f MB" % (app, max(memory["app"]) / 1024))
    print("  ratio application / baseline:         %8.2f    (aim: at most 1.30)" % (app / base))
    return 0


if __name__ == "__main__":
    sys.exit(main())
