#!/usr/bin/env python3
"""Without a display the window host says so in one line and ends with status 2 at once; it never
runs on invisibly. Usage: no_display_test.py ZARVELLO"""
import os
import subprocess
import sys
import tempfile
import time

program = sys.argv[1]
failures = []
with tempfile.TemporaryDirectory() as documents:
    for case, display in (("no DISPLAY", None), ("a DISPLAY nothing answers", ":987")):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env["SDL_AUDIODRIVER"] = "dummy"
        if display:
            env["DISPLAY"] = display
        started = time.monotonic()
        try:
            run = subprocess.run([program, "--documents", documents], env=env, capture_output=True, text=True,
                                 timeout=10)
        except subprocess.TimeoutExpired:
            failures.append(f"{case}: still running after 10 s")
            continue
        took = time.monotonic() - started
        lines = run.stderr.splitlines()
        if run.returncode != 2:
            failures.append(f"{case}: exit status {run.returncode}, not 2")
        if took >= 1:
            failures.append(f"{case}: took {took:.2f} s")
        if len(lines) != 1 or "no display to open a window on" not in lines[0] or "--headless" not in lines[0]:
            failures.append(f"{case}: standard error was {run.stderr!r}")
        if os.listdir(documents):
            failures.append(f"{case}: the documents folder was written: {os.listdir(documents)}")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
