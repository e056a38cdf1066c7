#!/usr/bin/env python3
"""Hostile bundles on every screen: the app starts, the preview's tour (tools/zarvello_site/preview.py,
every screen through the app's fixed controls) opens and closes every screen of each bundle below,
and nothing crashes; no step of the tour takes more than a second beyond the same tour's slowest
step on the demo bundle, and peak resident memory stays under --peak-mib.

The bundles are made here, in a temporary folder, from the demo bundle:
  missing      every file missing (an empty folder)
  empty        every text file empty (Description.txt, images.txt, COORD.txt, every HTML page)
  garbage      binary garbage in every file (pictures, sounds, texts, pages, the favourites template)
  huge-text    a 100 MB Description.txt
  huge-png     every PNG a 20000 x 20000 header with no pixels behind it
  huge-jpeg    every JPEG a small one whose header says 20000 x 20000
  huge-page    a 4 MB index.html of nested tables
  many-tiles   map tiles of 100,000 tiles each
  big-tiles    map tiles of 50 MB each

  hostile_bundles.py APP DEMO_BUNDLE [--case NAME]... [--peak-mib N]

Without --case, every case but those in SLOW_CASES (none now).

Each step is the app's run of one line of the tour, measured by a `dump` after it on the same pipe.
Exit status 0 when every case holds; 1 otherwise, saying which and why.
"""
import argparse
import math
import os
import random
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from zarvello_site import preview  # noqa: E402

STEP_SLACK = 1.0  # seconds a step may take beyond the demo's slowest
# Steps known to be slower, each with why, and the most they may take.
EXPECTED_SLOW = {}
# Cases left out unless named: minutes each.
SLOW_CASES = set()
TEXT_FILES = ("Description.txt", "images.txt", "COORD.txt")


def link_demo(demo, bundle, leave_out=()):
    os.mkdir(bundle)
    for name in os.listdir(demo):
        if name not in leave_out:
            os.symlink(os.path.join(os.path.abspath(demo), name), os.path.join(bundle, name))


def replace(bundle, name, data):
    path = os.path.join(bundle, name)
    if os.path.lexists(path):
        os.remove(path)
    with open(path, "wb") as f:
        f.write(data)


def png_header(width, height):
    """A PNG that says it is width x height and holds one scrap of pixels."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"\0" * 64)) + chunk(b"IEND", b""))


def jpeg_header(width, height):
    """A 16 x 16 JPEG (libjpeg-turbo's cjpeg) whose frame header says width x height."""
    made = bytearray(subprocess.run(["cjpeg"], input=b"P6 16 16 255\n" + bytes(16 * 16 * 3), capture_output=True,
                                    check=True).stdout)
    frame = made.find(b"\xff\xc0")
    made[frame + 5:frame + 9] = height.to_bytes(2, "big") + width.to_bytes(2, "big")
    return bytes(made)


def nested_tables(size):
    """About `size` bytes of HTML: tables nested in tables, rows of cells, then more of the same."""
    cell = "<td>Quorin</td>" * 8
    block = "<table><tr>%s</tr><tr><td>" % cell
    out = ["<!DOCTYPE html><html><head><title>Tables</title></head><body>"]
    total, depth = 0, 0
    while total < size:
        out.append(block)
        total += len(block)
        depth += 1
        if depth == 200:  # close a deep stack and start another
            out.append("</td></tr></table>" * depth)
            total += 18 * depth
            depth = 0
    out.append("</td></tr></table>" * depth + "</body></html>")
    return "".join(out).encode()


def mbtiles(path, tiles, blob):
    """An MBTiles file of `tiles` tiles, each `blob`: squares of them round the demo site at zooms 10 to 17."""
    db = sqlite3.connect(path)
    db.execute("create table metadata (name text, value text)")
    db.executemany("insert into metadata values (?, ?)",
                   [("name", "Hostile"), ("format", "png"), ("minzoom", "10"), ("maxzoom", "17")])
    db.execute("create table tiles (zoom_level integer, tile_column integer, tile_row integer, tile_data blob)")
    db.execute("create unique index tile_index on tiles (zoom_level, tile_column, tile_row)")
    per_zoom = tiles // 8
    side = max(1, int(math.ceil(math.sqrt(per_zoom))))
    rows = []
    latitude, longitude = math.radians(56.798), -2.345
    for z in range(10, 18):
        n = 2 ** z
        x = int((longitude + 180) / 360 * n)
        y = int((1 - math.log(math.tan(latitude) + 1 / math.cos(latitude)) / math.pi) / 2 * n)
        for k in range(per_zoom):
            column, row = x - side // 2 + k % side, y - side // 2 + k // side
            rows.append((z, column, n - 1 - row, blob))  # rows count from the south
    db.executemany("insert or ignore into tiles values (?, ?, ?, ?)", rows)
    db.commit()
    db.close()


def a_tile():
    """A small real tile: 256 x 256, one grey, a few hundred bytes."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + b"\xb0" * 256 for _ in range(256))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 256, 256, 8, 0, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def make_case(name, demo, work):
    """(bundle folder, tiles folder or None) for the case."""
    bundle = os.path.join(work, name)
    tiles = None
    if name == "missing":
        os.mkdir(bundle)
    elif name == "empty":
        link_demo(demo, bundle)
        for f in os.listdir(demo):
            if f in TEXT_FILES or f.endswith(".html"):
                replace(bundle, f, b"")
    elif name == "garbage":
        rng = random.Random(19)
        link_demo(demo, bundle)
        for f in os.listdir(demo):
            replace(bundle, f, bytes(rng.getrandbits(8) for _ in range(rng.randint(1, 4096))))
    elif name == "huge-text":
        link_demo(demo, bundle)
        line = b"The walls of Quorin Castle stand above the harbour. " * 20 + b"\r\n"
        with open(os.path.join(bundle, "Description.txt.tmp"), "wb") as f:
            for _ in range(100 * 1024 * 1024 // len(line) + 1):
                f.write(line)
        os.remove(os.path.join(bundle, "Description.txt"))
        os.rename(os.path.join(bundle, "Description.txt.tmp"), os.path.join(bundle, "Description.txt"))
    elif name == "huge-png":
        link_demo(demo, bundle)
        header = png_header(20000, 20000)
        for f in os.listdir(demo):
            if f.endswith(".png"):
                replace(bundle, f, header)
    elif name == "huge-jpeg":
        link_demo(demo, bundle)
        header = jpeg_header(20000, 20000)
        for f in os.listdir(demo):
            if f.endswith(".jpg"):
                replace(bundle, f, header)
    elif name == "huge-page":
        link_demo(demo, bundle)
        replace(bundle, "index.html", nested_tables(4 * 1024 * 1024))
    elif name in ("many-tiles", "big-tiles"):
        link_demo(demo, bundle)
        tiles = os.path.join(work, name + "-tiles")
        os.mkdir(tiles)
        for kind in ("standard", "hybrid"):
            if name == "many-tiles":
                mbtiles(os.path.join(tiles, kind + ".mbtiles"), 100000, a_tile())
            else:
                mbtiles(os.path.join(tiles, kind + ".mbtiles"), 50, os.urandom(1024 * 1024))
    return bundle, tiles


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def tour(app, bundle, tiles, scratch):
    """Runs the preview's tour of the bundle a line at a time: ([(seconds, line)], peak KiB, failures)."""
    steps, peak, failures, log = [], 0, [], []
    documents, photos = os.path.join(scratch, "documents"), os.path.join(scratch, "photos")
    for folder in (documents, photos):
        shutil.rmtree(folder, ignore_errors=True)
        os.mkdir(folder)
    first = preview.first_photo(bundle)
    if first:
        shutil.copyfile(first, os.path.join(photos, os.path.basename(first)))
    position = preview.site_position(bundle)
    for camera, script, _ in preview.tours(preview.gallery_size(bundle)):
        command = [app, "--headless", "--bundle", bundle, "--shots", os.path.join(scratch, "shots"),
                   "--documents", documents, "--photos", photos, "--camera", camera,
                   "--location", "fixed:" + position if position else "none"]
        if tiles:
            command += ["--tiles", tiles]
        run = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        for line in [l for l in script.splitlines() if l.strip()]:
            started = time.monotonic()
            try:
                run.stdin.write((line + "\ndump\n").encode())
                run.stdin.flush()
            except BrokenPipeError:
                break
            while True:
                out = run.stdout.readline()
                if not out or out.startswith(b"  WindowLayer alerts"):
                    break
                log.append(out.decode("utf-8", "replace").rstrip("\n"))
            if not out:
                break
            steps.append((time.monotonic() - started, line))
            peak = max(peak, peak_kib(run.pid))
        run.stdin.close()
        status = run.wait(timeout=300)
        if status != 0:
            failures.append("the %s run ended with status %d: %s" %
                            (camera, status, run.stderr.read().decode("utf-8", "replace").strip()[-500:]))
    text = "\n".join(log)
    for marker in SCREENS:
        if marker not in text:
            failures.append("the tour did not reach '%s'" % marker)
    return steps, peak, failures


# What the tour logs on opening each screen and panel.
SCREENS = ["push OverViewController", "push GuideViewController", "push AlbumViewController",
           "push CameraViewController", "on desView", "on photoView", "on mapView"]
CASES = ["missing", "empty", "garbage", "huge-text", "huge-png", "huge-jpeg", "huge-page", "many-tiles", "big-tiles"]


def main(argv):
    parser = argparse.ArgumentParser(description="Hostile bundles on every screen.")
    parser.add_argument("app")
    parser.add_argument("demo")
    parser.add_argument("--case", action="append", choices=CASES)
    parser.add_argument("--peak-mib", type=float, default=400)
    args = parser.parse_args(argv)
    work = tempfile.mkdtemp(prefix="zv-hostile-")
    failures = []
    try:
        scratch = os.path.join(work, "scratch")
        os.mkdir(scratch)
        steps, demo_peak, demo_failures = tour(args.app, os.path.abspath(args.demo), None, scratch)
        if demo_failures:
            sys.exit("hostile: the demo's own tour failed: " + "; ".join(demo_failures))
        slowest, slowest_line = max(steps)
        print("hostile: demo: %d steps, slowest %.2f s (%s), peak %.0f MiB" %
              (len(steps), slowest, slowest_line, demo_peak / 1024))
        for name in args.case or [c for c in CASES if c not in SLOW_CASES]:
            bundle, tiles = make_case(name, args.demo, work)
            steps, peak, case_failures = tour(args.app, bundle, tiles, scratch)
            worst, worst_line = max(steps) if steps else (0, "")
            print("hostile: %s: %d steps, slowest %.2f s (%s), peak %.0f MiB%s" %
                  (name, len(steps), worst, worst_line, peak / 1024, "" if not case_failures else ": FAILED"))
            for f in case_failures:
                failures.append("%s: %s" % (name, f))
            for seconds, line in steps:
                allowed = EXPECTED_SLOW.get((name, line)) or EXPECTED_SLOW.get((name, "*"))
                if allowed and seconds > slowest + STEP_SLACK:
                    print("hostile: %s: '%s' took %.2f s, expected-slow (%s)" % (name, line, seconds, allowed[1]))
                if seconds > (allowed[0] if allowed else slowest + STEP_SLACK):
                    failures.append("%s: '%s' took %.2f s (the demo's slowest step %.2f s)" %
                                    (name, line, seconds, slowest))
            if peak / 1024 > args.peak_mib and (name, "*") not in EXPECTED_SLOW:
                failures.append("%s: peak memory %.0f MiB (at most %.0f)" % (name, peak / 1024, args.peak_mib))
            shutil.rmtree(bundle, ignore_errors=True)
            if tiles:
                shutil.rmtree(tiles, ignore_errors=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("\n".join("hostile: " + f for f in failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
