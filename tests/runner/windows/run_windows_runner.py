#!/usr/bin/env python3
"""Starts the Windows runner linked with the stand-in engine under Wine and checks what the
engine reported: the plug-ins, when the window is shown, how messages are passed on, the size at
a DPI, the arguments and the project's paths. Each run starts from a working directory of its
own, away from the program, with the report file inside it.

usage: run_windows_runner.py WINE PROGRAM (with a display and WINEPREFIX set)"""
import os
import shutil
import subprocess
import sys
import tempfile

wine, program = sys.argv[1], sys.argv[2]
failures = []

PLUGINS = ["file_selector", "secure_storage", "local_auth", "printing", "share", "system_tray", "url_launcher"]


def windows_path(path):
    # Wine's default prefix maps the Unix root to drive Z:.
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run(arguments):
    work = tempfile.mkdtemp(prefix="winrunner-")
    try:
        # A planted data folder in the working directory must never be what the engine is given.
        os.makedirs(os.path.join(work, "data"))
        report = os.path.join(work, "report.txt")
        command = [wine, program, "--report", windows_path(report)] + arguments
        try:
            done = subprocess.run([part.encode() for part in command], cwd=work, capture_output=True, timeout=40)
            code = done.returncode
        except subprocess.TimeoutExpired:
            code = "timeout"
        lines = open(report, encoding="utf-8").read().splitlines() if os.path.exists(report) else []
        return code, lines
    finally:
        shutil.rmtree(work)


def check(case, condition, detail):
    if not condition:
        failures.append(f"{case}: {detail}")


def value(lines, prefix):
    found = [line[len(prefix):] for line in lines if line.startswith(prefix)]
    return found[0] if len(found) == 1 else found


def index(lines, line):
    return lines.index(line) if line in lines else -1


# Normal run: a plain start, closed after its first frames.
case = "normal run"
code, lines = run(["--close-after-first-frame", "a", "b c", "ä"])
check(case, code == 0, f"exit code {code}")
registrars = [line.split(" ", 1)[1] for line in lines if line.startswith("registrar ")]
plugins = [line.split(" ", 1)[1] for line in lines if line.startswith("plugin ")]
check(case, registrars == PLUGINS and plugins == PLUGINS, f"registrars {registrars}, plug-ins {plugins}")
check(case, index(lines, "frame 1 visible 0") >= 0, "the window was visible before the first frame")
check(case, lines.count("shown") == 1 and index(lines, "shown") > index(lines, "frame 1 visible 0"),
      "the window was not shown exactly once, after the first frame")
check(case, value(lines, "after frame visible ") == "1 show 1 rect 10 10 1290 730",
      f"after the first frame: {value(lines, 'after frame visible ')}")
resized = value(lines, "resized client ")
check(case, isinstance(resized, str) and resized.split(" content ")[0] == resized.split(" content ")[-1],
      f"the content does not fill the resized window: {resized}")
check(case, lines.count("fonts reloaded") == 1 and index(lines, "fonts reloaded") == index(lines, "offer 0x001d") + 1,
      "a font change did not reload the fonts once")
check(case, 0 <= index(lines, "engine stopped") < index(lines, "quit view-controllers 0"),
      "the engine had not stopped when the quit message arrived")
arguments = [line[4:] for line in lines if line.startswith("arg ")]
check(case, value(lines, "args ") == "6" and arguments[3:] == ["61", "62 20 63", "c3 a4"],
      f"the entry's arguments: {arguments}")
folder = windows_path(os.path.dirname(program)) + "\\data\\"
expected = {"assets": folder + "assets", "icu": folder + "icudtl.dat", "library": folder + "app.so"}
for key, path in expected.items():
    check(case, value(lines, f"project {key} ") == path, f"{key} is {value(lines, f'project {key} ')}, not {path}")
check(case, value(lines, "project entry ") == "tessevo_main", "the default entry point")

# Engine failure: no loop, no window shown.
case = "engine failure"
code, lines = run(["--fail-engine", "--close-after-first-frame"])
check(case, code == 1, f"exit code {code}")
check(case, "engine failed" in lines, "the engine was not asked to start")
unexpected = [line for line in lines if line.startswith(("registrar", "frame", "shown", "quit"))]
check(case, not unexpected, f"went on after the failure: {unexpected}")

# A message the engine handles never reaches the base window, so WM_SIZE leaves the content's
# size alone; and the window's frame is scaled for a 120 DPI monitor.
case = "handled message at 120 DPI"
code, lines = run(["--handle", "0x0005", "--dpi", "120", "--close-after-first-frame"])
check(case, code == 0, f"exit code {code}")
check(case, "handled 0x0005" in lines, "WM_SIZE was not offered to the engine")
engine = value(lines, "engine size ")
resized = value(lines, "resized client ")
check(case, isinstance(resized, str) and resized.split(" content ")[-1] == engine
      and resized.split(" content ")[0] != engine, f"the content followed WM_SIZE: {resized}, engine {engine}")
check(case, value(lines, "after frame visible ") == "1 show 1 rect 12 12 1612 912",
      f"after the first frame: {value(lines, 'after frame visible ')}")

for failure in failures:
    print(failure)
print(f"{'FAILED' if failures else 'passed'}: {len(failures)} failure(s)")
sys.exit(1 if failures else 0)
