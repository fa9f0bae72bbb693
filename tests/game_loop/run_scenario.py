#!/usr/bin/env python3
"""Plays one scenario through scenario_host as a user's machine would start it, from fresh home and
data folders, and checks the exit code, the printed report against the expected one, and that
the data folder stays empty: no user store is touched.

run_scenario.py <scenario_host> <number> <expected report>
run_scenario.py <scenario_host> --no-host
run_scenario.py <scenario_host> --bad-arguments"""
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    program, argument = sys.argv[1], sys.argv[2]
    root = tempfile.mkdtemp(prefix="game-loop-")
    try:
        data, home, runtime = (os.path.join(root, name) for name in ("data", "home", "runtime"))
        for folder in (data, home, runtime):
            os.mkdir(folder, 0o700)
        env = dict(os.environ, XDG_DATA_HOME=data, HOME=home, XDG_RUNTIME_DIR=runtime, LC_ALL="C.UTF-8",
                   QT_QPA_PLATFORM="offscreen")
        # Qt's locale follows LANGUAGE before LC_ALL: without it the interface is English.
        env.pop("LANGUAGE", None)
        if argument == "--bad-arguments":
            failures = []
            for arguments in ([], ["two"], ["1", "2"], ["1.5"]):
                done = subprocess.run([program] + arguments, cwd=root, env=env, capture_output=True, timeout=30)
                lines = [line for line in done.stderr.decode(errors="replace").splitlines() if line.strip()]
                if done.returncode != 2 or len(lines) != 1 or done.stdout:
                    failures.append(f"{arguments}: exit code {done.returncode}, standard error {lines}")
            for failure in failures:
                print(failure)
            return 1 if failures else 0
        done = subprocess.run([program, argument], cwd=root, env=env, capture_output=True, timeout=110)
        stdout = done.stdout.decode("utf-8", errors="replace")
        stderr = done.stderr.decode("utf-8", errors="replace")
        failures = []
        if argument == "--no-host":
            for line in ("[game-loop] finished:", "scenario=1 (tour)", "scenario 1 → tour"):
                if line not in stderr.splitlines():
                    failures.append(f"standard error lacks {line!r}")
        else:
            expected = open(sys.argv[3], encoding="utf-8").read()
            if stdout != expected:
                failures.append(f"report\n{stdout}\ndiffers from the expected\n{expected}")
        if done.returncode != 0:
            failures.append(f"exit code {done.returncode}")
        left = [os.path.join(path, name) for path, dirs, files in os.walk(data) for name in dirs + files]
        if left:
            failures.append(f"the data folder is not empty: {left}")
        for failure in failures:
            print(failure)
        if failures:
            print("standard error:\n" + stderr)
        return 1 if failures else 0
    finally:
        shutil.rmtree(root)


sys.exit(main())
