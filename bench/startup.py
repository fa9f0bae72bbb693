#!/usr/bin/env python3
"""Start-up time of the application beside a bare main window of the same size.

Starts, alternately, the baseline (build/bench/startup_baseline), the application through the
bench launcher (build/bench/startup_launcher with build/bin/data/app.so) and the application once
more up to its landing with the splash's wait skipped (the launcher's --landing), each on the
offscreen platform with a fresh temporary home folder, and reads the time from process start to
the first paint that each prints. Prints the medians, the ratio with the spread of the per-round
ratios (min-median-max), the landing beside the bare first paint, the peak memory (maximum
resident set) and the machine's load average before and after. Pin it to one core for figures
that compare: taskset -c 7 bench/startup.py --rounds 15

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


def run_once(command, home, key):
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
        if line.startswith(key + " "):
            return float(line.split()[1]), usage.ru_maxrss
    raise RuntimeError("%s printed no %s (exit %d)" % (command[0], key, status))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--build", default="build")
    args = parser.parse_args()
    root = pathlib.Path(__file__).resolve().parent.parent
    build = (root / args.build).resolve()
    subprocess.run(["cmake", "--build", str(build), "--target", "app", "app_assets", "startup_baseline",
                    "startup_launcher"], check=True, stdout=subprocess.DEVNULL)
    launcher = [str(build / "bench" / "startup_launcher"), str(build / "bin" / "data" / "app.so")]
    programs = {
        "baseline": ([str(build / "bench" / "startup_baseline")], "first_paint_ms"),
        "app": (launcher, "first_paint_ms"),
        "landing": (launcher + ["--landing"], "landing_paint_ms"),
    }
    times = {name: [] for name in programs}
    memory = {name: [] for name in programs}
    load_before = os.getloadavg()
    # One warm-up of each (disk cache, font cache), then the measured rounds, alternating.
    for round_index in range(args.rounds + 1):
        for name, (command, key) in programs.items():
            with tempfile.TemporaryDirectory(prefix="tessevo-bench-home-") as home:
                ms, rss = run_once(command, home, key)
            if round_index > 0:
                times[name].append(ms)
                memory[name].append(rss)
    load_after = os.getloadavg()
    base = statistics.median(times["baseline"])
    app = statistics.median(times["app"])
    landing = statistics.median(times["landing"])

    def spread(name):
        ratios = [value / bare for value, bare in zip(times[name], times["baseline"])]
        return "%.2f-%.2f-%.2f" % (min(ratios), statistics.median(ratios), max(ratios))

    print("start-up to first paint, median of %d rounds (load average %.2f before, %.2f after)"
          % (args.rounds, load_before[0], load_after[0]))
    print("  baseline (bare QMainWindow 1180x820): %8.1f ms   peak %6.1f MB" % (base, max(memory["baseline"]) / 1024))
    print("  application (runner's way):           %8.1f ms   peak %6.1f MB" % (app, max(memory["app"]) / 1024))
    print("  ratio application / baseline:         %8.2f    per round %s (aim: at most 1.30)" % (app / base, spread("app")))
    print("  landing, splash wait skipped:         %8.1f ms   peak %6.1f MB" % (landing, max(memory["landing"]) / 1024))
    print("  ratio landing / baseline first paint: %8.2f    per round %s (aim: at most 1.60)"
          % (landing / base, spread("landing")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
