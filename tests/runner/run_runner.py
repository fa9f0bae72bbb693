#!/usr/bin/env python3
"""Starts the runner copies of the test layouts and checks their exit codes, what reached the
stub application and what was printed. Every run starts from a working directory that holds a
planted data/app.so: a runner that resolved its paths there would load it and write "planted"."""
import os
import shutil
import subprocess
import sys
import tempfile

layouts = sys.argv[1]
failures = []


def run(layout, arguments, mode="quit"):
    work = tempfile.mkdtemp(prefix="runner-")
    try:
        shutil.copytree(os.path.join(layouts, "planted", "data"), os.path.join(work, "data"))
        report = os.path.join(work, "report.txt")
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        # Qt warns on standard error without a runtime folder, which would hide what the runner printed.
        env = dict(os.environ, STUB_REPORT=report, STUB_MODE=mode, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime)
        program = os.path.join(layouts, layout, "ovandrel")
        done = subprocess.run([program.encode()] + arguments, cwd=work, env=env, capture_output=True, timeout=30)
        lines = open(report, encoding="latin-1").read().splitlines() if os.path.exists(report) else []
        return done.returncode, lines, done.stderr.decode(errors="replace")
    finally:
        shutil.rmtree(work)


def check(name, condition, detail):
    if not condition:
        failures.append(f"{name}: {detail}")


def case(name, layout, arguments, mode, code, report=None, stderr_lines=None):
    got_code, lines, stderr = run(layout, arguments, mode)
    check(name, got_code == code, f"exit code {got_code}, expected {code}; stderr: {stderr!r}")
    check(name, "planted" not in lines, "the planted library in the working directory was loaded")
    if report is not None:
        check(name, lines == report, f"report {lines}, expected {report}")
    if stderr_lines is not None:
        got = [line for line in stderr.splitlines() if line.strip()]
        check(name, len(got) == stderr_lines, f"standard error {got!r}, expected {stderr_lines} line(s)")


case("three arguments", "stub", [b"a", b"b c", "ä".encode()], "quit", 0,
     ["count 3", "arg 61", "arg 62 20 63", "arg c3 a4", "icons 7"], 0)
case("no arguments", "stub", [], "quit", 0, ["count 0", "icons 7"], 0)
case("invalid UTF-8 becomes the empty text", "stub", [b"x", b"\xff", b"y"], "quit", 0,
     ["count 3", "arg 78", "arg ", "arg 79", "icons 7"])
case("missing library", "no_library", [], "quit", 1, [], 1)
case("missing entry point", "no_entry", [], "quit", 1, [], 1)
# No frame, so no icon either: the runner sets it after the application's first frame.
case("entry point fails", "stub", [], "fail", 1, ["count 0"], 1)
case("quit code is not the exit code", "stub", [], "quit", 0, ["count 0", "icons 7"])
case("closing the window ends the loop", "stub", [], "window", 0, ["count 0", "icons 7"])

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
