#!/usr/bin/env python3
"""Checks what the app library exports: its C entry points (tessevo_*), tessevo_main among them, and
nothing else. Every further export is one more symbol to relocate and look up at each start.

    check_exports.py <nm> <app library>
"""
import subprocess
import sys

nm, library = sys.argv[1], sys.argv[2]
listing = subprocess.run([nm, "-D", "--defined-only", library], check=True, capture_output=True, text=True).stdout
names = [line.split()[-1] for line in listing.splitlines() if line.strip()]
others = [name for name in names if not name.startswith("tessevo_")]
failures = []
if "tessevo_main" not in names:
    failures.append("tessevo_main is not exported")
if others:
    failures.append("%d exports besides the entry points, e.g. %s" % (len(others), ", ".join(others[:5])))
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
