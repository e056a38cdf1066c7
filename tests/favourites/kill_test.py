#!/usr/bin/env python3
"""Crash safety of the favourites file.

Kills: the app saves favourites in a loop (camera, name, save, OK) and is killed (SIGKILL) at a
random moment, again and again on the same documents folder. After every kill the file must pass
PRAGMA integrity_check, every row must be a whole favourite (its texts as typed, its picture a
whole JPEG), and every favourite whose save the app reported ("Place added to your favourites!"
in its event log) must be there.

Full disk: with the file held at its size (RLIMIT_FSIZE, as a full disk would hold it), a save
shows the error alert, the form stays open with its picture and texts, and the favourites saved
before are intact.

Usage: kill_test.py ZARVELLO BUNDLE [--kills N] [--seed S]
CI runs a few dozen kills; the full run is --kills 300.
"""
import argparse
import os
import random
import re
import resource
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

OPEN = "tap 150 328\nwait 1.5\ntap 80 377\nwait 1\n"
SAVED = '"\\nPlace added to your favourites!"'
FAILED = '"\\nError in adding to favourites!!"'
DESCRIPTION = "North wall, evening"
DATE = re.compile(r"[01]\d/[0-3]\d/\d{4} [01]\d:[0-5]\d[AP]M")


def save_script(names):
    steps = [OPEN]
    for name in names:
        steps.append(f"tap 160 453\nwait 1\ntap 60 103\ntype {name}\ntap 160 200\ntype {DESCRIPTION}\n"
                     "tap 278 23\nwait 1\ntap 160 280\nwait 1\n")
    return "".join(steps)


def command(exe, bundle, documents, script):
    return [exe, "--headless", "--camera", "test", "--location", "fixed:12.3456,-45.6789", "--bundle", bundle,
            "--documents", documents, "--script", script, "--shots", os.path.join(documents, "..", "shots")]


def reported(log, names):
    """The names whose saves the log reports: the k-th save alert answers the k-th save."""
    alerts = [line for line in log.splitlines() if re.match(r"[\d.]+ alert ", line)]
    return {names[k] for k, line in enumerate(alerts) if k < len(names) and line.endswith(SAVED)}


def whole_jpeg(data):
    return len(data) > 1000 and data[:2] == b"\xff\xd8" and data.rstrip(b"\x00")[-2:] == b"\xff\xd9"


def check_file(path, must_hold):
    """Failures of the favourites file: integrity, whole rows, reported favourites present."""
    failures = []
    db = sqlite3.connect(path)
    try:
        integrity = db.execute("pragma integrity_check").fetchall()
        if integrity != [("ok",)]:
            failures.append(f"integrity_check: {integrity[:5]}")
        rows = db.execute("select NameEntry, Description, Lat_text, Long_text, Dates, ZIMAGE from zv_ft_table "
                          "order by rowid").fetchall()
    finally:
        db.close()
    names = set()
    for name, description, lat, lon, date, picture in rows:
        names.add(name)
        if not re.fullmatch(r"R\d+ S\d+", name or "") or description != DESCRIPTION or lat != "12.3456" \
                or lon != "-45.6789" or not DATE.fullmatch(date or "") or not whole_jpeg(picture or b""):
            failures.append(f"a row that is not a whole favourite: {name!r} {description!r} {lat!r} {lon!r} "
                            f"{date!r} picture of {len(picture or b'')} bytes")
    missing = sorted(must_hold - names)
    if missing:
        failures.append(f"reported saved but missing: {missing}")
    return failures, len(rows)


def timed_run(cmd):
    """Runs the app to its end: its log, and how long it ran."""
    start = time.monotonic()
    run = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
    return run.stdout, time.monotonic() - start


def kills(exe, bundle, work, count, rng):
    documents = os.path.join(work, "documents")
    os.makedirs(documents)
    script = os.path.join(work, "loop.zvs")
    must_hold, failures, in_flight, rows = set(), [], 0, 0
    saves = 8
    # One whole loop first, to learn how long a loop runs.
    names = [f"R0 S{k}" for k in range(saves)]
    with open(script, "w") as f:
        f.write(save_script(names))
    log, span = timed_run(command(exe, bundle, documents, script))
    must_hold |= reported(log, names)
    for r in range(1, count + 1):
        names = [f"R{r} S{k}" for k in range(saves)]
        with open(script, "w") as f:
            f.write(save_script(names))
        # Half the kills anywhere in the loop; half while a save writes the file (its journal is there),
        # a random moment after its journal appeared, at a random one of the loop's saves.
        log_path = os.path.join(work, "log")
        journal = os.path.join(documents, "favourites.sqlite-journal")
        with open(log_path, "w") as out:
            app = subprocess.Popen(command(exe, bundle, documents, script), stdout=out, stderr=subprocess.DEVNULL)
            if r % 2:
                time.sleep(rng.uniform(0, span))
            else:
                skip, seen, deadline = rng.randrange(saves), False, time.monotonic() + 2 * span + 5
                while time.monotonic() < deadline and app.poll() is None:
                    there = os.path.exists(journal)
                    if there and not seen and skip == 0:
                        pause = time.monotonic() + rng.uniform(0, 0.002)
                        while time.monotonic() < pause:
                            pass
                        break
                    if there and not seen:
                        skip -= 1
                    seen = there
            app.send_signal(signal.SIGKILL)
            app.wait()
        with open(log_path) as out:
            must_hold |= reported(out.read(), names)
        # A save under way when the kill came leaves its journal beside the file.
        if os.path.exists(os.path.join(documents, "favourites.sqlite-journal")):
            in_flight += 1
        found, rows = check_file(os.path.join(documents, "favourites.sqlite"), must_hold)
        if found:
            failures += [f"after kill {r}: {f}" for f in found]
            break
    if not failures:
        print(f"{count} kills ({in_flight} inside a save's write, leaving its journal): {rows} favourites in the "
              f"file, {len(must_hold)} reported saved, none missing, integrity ok")
    return failures


def full_disk(exe, bundle, work):
    failures = []
    documents = os.path.join(work, "full", "documents")
    os.makedirs(documents)
    script = os.path.join(work, "full", "first.zvs")
    names = ["R1 S0", "R1 S1"]
    with open(script, "w") as f:
        f.write(save_script(names))
    first = subprocess.run(command(exe, bundle, documents, script), capture_output=True, text=True, timeout=300)
    saved = reported(first.stdout, names)
    if saved != set(names):
        failures.append(f"the saves before the disk filled up: {sorted(saved)}")
    path = os.path.join(documents, "favourites.sqlite")
    limit = os.path.getsize(path) + 8192

    # The next save finds no room: error alert, the form kept; OK and save again fail the same way.
    with open(script, "w") as f:
        f.write(OPEN + f"tap 160 453\nwait 1\ntap 60 103\ntype R2 S0\ntap 160 200\ntype {DESCRIPTION}\n"
                "tap 278 23\nwait 1\ndump\ntap 160 280\nwait 1\ntap 278 23\nwait 1\ndump\n")

    def hold_the_size():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    run = subprocess.run(command(exe, bundle, documents, script), capture_output=True, text=True, timeout=300,
                         preexec_fn=hold_the_size)
    log = run.stdout
    alerts = [line for line in log.splitlines() if re.match(r"[\d.]+ alert ", line)]
    if len(alerts) != 2 or not all(a.endswith(FAILED) for a in alerts):
        failures.append(f"full disk: alerts {alerts}, expected the error alert twice")
    if not re.search(r"log Error while inserting data\. '(database or disk is full|disk I/O error)'", log):
        failures.append("full disk: the log does not say why the save failed")
    form = re.findall(r'TextField nameField \(18, 88, 280, 31\) alpha=1 touch=on text="([^"]*)"', log)
    texts = re.findall(r'TextView desField \(10, 150, 300, 100\) alpha=1 touch=on text="([^"]*)"', log)
    pictures = re.findall(r"ImageView preview \(10, 260, 160, 220\) alpha=1 touch=off image=\((\d+x\d+)\)", log)
    if form != ["R2 S0", "R2 S0"] or texts != [DESCRIPTION] * 2 or len(pictures) != 2:
        failures.append(f"full disk: the form after the failed saves: names {form}, descriptions {texts}, "
                        f"pictures {pictures}")
    found, rows = check_file(path, saved)
    failures += [f"full disk: {f}" for f in found]
    if rows != 2:
        failures.append(f"full disk: {rows} favourites in the file, expected the 2 saved before")
    if not failures:
        print("full disk: the error alert twice, the form kept with its picture and texts, "
              f"the {rows} favourites saved before intact")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("bundle")
    parser.add_argument("--kills", type=int, default=30)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    print(f"seed {seed}")
    work = tempfile.mkdtemp(prefix="zv-kill-")
    try:
        failures = full_disk(args.exe, args.bundle, work)
        failures += kills(args.exe, args.bundle, work, args.kills, random.Random(seed))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
