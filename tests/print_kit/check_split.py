#!/usr/bin/env python3
"""Checks the print split: the app library needs none of the print modules (they are loaded with
the print library when first used), and the print library exports its entry point only.

    check_split.py <readelf> <nm> <app library> <print library>
"""
import re
import subprocess
import sys

readelf, nm, app, printing = sys.argv[1:5]
PRINT_MODULES = re.compile(r"libQt6Pdf|libQt6PdfWidgets|libQt6PrintSupport|libhpdf")
failures = []
dynamic = subprocess.run([readelf, "-d", app], check=True, capture_output=True, text=True).stdout
needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)
if not needed:
    failures.append("no NEEDED entries read from %s" % app)
for name in needed:
    if PRINT_MODULES.search(name):
        failures.append("the app library needs %s" % name)
listing = subprocess.run([nm, "-D", "--defined-only", printing], check=True, capture_output=True, text=True).stdout
names = [line.split()[-1] for line in listing.splitlines() if line.strip()]
if names != ["tessevo_print_kit"]:
    failures.append("the print library exports %s" % ", ".join(names[:5]))
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
