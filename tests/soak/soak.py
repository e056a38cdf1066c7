#!/usr/bin/env python3
"""A long run through every screen and panel on the headless host, measured from outside.

Each trip, from the main menu and back to it: the history (scrolled), the gallery (a step each
way), the site map (its pin, hybrid), the site plan (pinched, dragged), the guide (scrolled, a
link, back and forward), the capture screen in each of its modes (camera, map, overlay, the photo
library; with --camera none the site map mode and the library) and its save form, cancelled but
every --every'th trip, which saves a favourite, and the album with a favourite's detail and its
enlarged picture once one is saved. The script is written to the app's standard input a trip at
a time; each trip ends with a `dump`, and while the app waits for the next line this driver reads
its resident memory (/proc/PID/status), its open files (/proc/PID/fd, database files among them)
and, from the dump, how many screens the navigation stack holds.

  soak.py APP BUNDLE [--trips N] [--warmup N] [--camera test|none] [--scale S]
          [--rss-growth MIB] [--every N] [--table FILE]

Exit status 0 when every trip reached every screen, the app is still running and well, resident
memory after the warm-up grew by at most --rss-growth MiB (the mean of the last tenth of the trips
against the first tenth after the warm-up), the open files and database files were the same after
every trip (the favourites file never among them: each store call closes it), and the stack never
held more than two screens (in the album, and back on the menu); 1 otherwise, saying why.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

MOST_STACK = 2

# The app's fixed controls, in screen points.
AGREE = "tap 150 328"
HISTORY, LAYOUT, CAPTURE, SITE_MAP, ALBUM, GUIDE = ("tap 80 319", "tap 240 319", "tap 80 377", "tap 240 377",
                                                   "tap 80 435", "tap 240 435")
GALLERY = "tap 160 150"
PANEL_CLOSE, GALLERY_CLOSE, GALLERY_NEXT, GALLERY_PREVIOUS = "tap 22 26", "tap 287 43", "tap 160 417", "tap 160 63"
PIN, HYBRID = "tap 159 240", "tap 280 449"
GUIDE_CLOSE, GUIDE_BACK, GUIDE_FORWARD = "tap 40 16", "tap 193 16", "tap 273 16"
GUIDE_LINK = "tap 175 395"  # a link of the demo's index once scrolled; elsewhere a tap on the page
ALBUM_CLOSE, ALBUM_FIRST_ROW, DETAIL_PICTURE, DETAIL_BACK = "tap 56 26", "tap 160 80", "tap 90 370", "tap 40 20"
CAMERA_MODE, MAP_MODE, OVERLAY_MODE, LIBRARY_MODE = "tap 35 17", "tap 92 17", "tap 158 17", "tap 254 17"
SHUTTER, FORM_NAME, FORM_CANCEL, FORM_SAVE, ALERT_OK = "tap 160 453", "tap 60 103", "tap 54 24", "tap 278 23", "tap 160 280"
LIBRARY_LEAVE, LIBRARY_OPEN = "tap 54 16", "tap 258 16"
PHOTO = "soak.jpg"

# What every trip must log, and what a saving trip logs besides.
EVERY_TRIP = ["push OverViewController", "push GuideViewController", "push AlbumViewController",
              "push CameraViewController", "push MainViewController"]
SAVED = "Place added to your favourites!"


def trip(k, camera, every, saved_before):
    """The script of trip k (0-based), from the main menu back to it, ending in a dump."""
    lines = [HISTORY, "wait 1", "drag 160 420 160 120 0.6", "wait 0.5", PANEL_CLOSE, "wait 1.5",
             GALLERY, "wait 1", GALLERY_NEXT, "wait 1", GALLERY_PREVIOUS, "wait 1", GALLERY_CLOSE, "wait 1.5",
             SITE_MAP, "wait 1.5", PIN, "wait 0.6", HYBRID, "wait 1", PANEL_CLOSE, "wait 1.5",
             LAYOUT, "wait 1.5", "pinch 160 265 1.8 0.6", "wait 1", "drag 200 300 120 220 0.4", "wait 1",
             PANEL_CLOSE, "wait 1.5",
             GUIDE, "wait 1.5", "down 160 400", "move 160 300", "move 160 200", "move 160 150", "wait 0.5",
             "up 160 150", "wait 0.5", GUIDE_LINK, "wait 1", GUIDE_BACK, "wait 1",
             GUIDE_FORWARD, "wait 1", GUIDE_CLOSE, "wait 1.5"]
    save = k % every == 0
    if camera == "test":
        lines += [CAPTURE, "wait 1.5", MAP_MODE, "wait 1", OVERLAY_MODE, "wait 1", CAMERA_MODE, "wait 1",
                  LIBRARY_MODE, "wait 1.5", "cancel-picker", "wait 1.5",
                  CAPTURE, "wait 1.5", SHUTTER, "wait 1"]
    else:
        lines += [CAPTURE, "wait 1.5", LIBRARY_OPEN, "wait 1.5", "pick " + PHOTO, "wait 1"]
    if save:
        lines += [FORM_NAME, "type Soak favourite %d" % (k + 1), "wait 0.5", FORM_SAVE, "wait 1", ALERT_OK, "wait 0.5"]
    else:
        lines += [FORM_CANCEL, "wait 1"]
    lines += ["cancel-picker", "wait 1.5"] if camera == "test" else [LIBRARY_LEAVE, "wait 1.5"]
    lines += [ALBUM, "wait 1.5", "dump"]  # the stack while a screen is open
    if saved_before or save:
        lines += [ALBUM_FIRST_ROW, "wait 2", DETAIL_PICTURE, "wait 1.2", DETAIL_BACK, "wait 1.2", DETAIL_BACK,
                  "wait 1.5"]
    lines += [ALBUM_CLOSE, "wait 1.5", "dump"]
    return lines, save


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def open_files(pid):
    """(every open file, the database files among them) of the process."""
    names = []
    folder = "/proc/%d/fd" % pid
    for fd in os.listdir(folder):
        try:
            names.append(os.readlink(os.path.join(folder, fd)))
        except OSError:
            pass
    databases = sorted(n for n in names if n.split(" ")[0].endswith((".sqlite", ".mbtiles", "-journal", "-wal")))
    return len(names), databases


class App:
    def __init__(self, command):
        self.run = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def send(self, lines):
        self.run.stdin.write(("\n".join(lines) + "\n").encode())
        self.run.stdin.flush()

    def until_dump(self):
        """The log lines up to the next dump, and the dump's lines; None when the app ended."""
        log, dump = [], []
        while True:
            raw = self.run.stdout.readline()
            if not raw:
                return None
            line = raw.decode("utf-8", "replace").rstrip("\n")
            if line.startswith("Window window") or dump:
                dump.append(line)
                if line.startswith("  WindowLayer alerts"):
                    return log, dump
            else:
                log.append(line)


def stack_depth(dump):
    for line in dump:
        if line.startswith("  View navigation ") and " stack=" in line:
            return int(line.rsplit("stack=", 1)[1].split()[0])
    return None


def mean(values):
    return sum(values) / len(values) if values else 0


def main(argv):
    parser = argparse.ArgumentParser(description="A long run through every screen, measured from outside.")
    parser.add_argument("app")
    parser.add_argument("bundle")
    parser.add_argument("--trips", type=int, default=10000)
    parser.add_argument("--warmup", type=int, default=None, help="trips before memory counts (default: a tenth)")
    parser.add_argument("--camera", default="test", choices=["test", "none"])
    parser.add_argument("--scale", default="2")
    parser.add_argument("--every", type=int, default=100, help="a favourite is saved every N trips")
    parser.add_argument("--rss-growth", type=float, default=2.0, help="MiB resident memory may grow after warm-up")
    parser.add_argument("--table", help="write trip, RSS KiB, open files, database files, stack to this file")
    parser.add_argument("--log", help="write the app's event log and dumps to this file")
    args = parser.parse_args(argv)
    warmup = args.warmup if args.warmup is not None else max(1, args.trips // 10)
    if args.trips <= warmup:
        sys.exit("soak: --trips must be more than --warmup")

    scratch = tempfile.mkdtemp(prefix="zv-soak-")
    failures = []
    try:
        documents, photos = os.path.join(scratch, "documents"), os.path.join(scratch, "photos")
        os.mkdir(documents)
        os.mkdir(photos)
        make_photo(os.path.join(photos, PHOTO))
        app = App([args.app, "--headless", "--bundle", os.path.abspath(args.bundle), "--documents", documents,
                   "--photos", photos, "--shots", os.path.join(scratch, "shots"), "--scale", args.scale,
                   "--camera", args.camera, "--location", "fixed:56.798,-2.345"])
        pid = app.run.pid
        app.send([AGREE, "wait 1.5", "dump"])
        if app.until_dump() is None:
            failures.append("the app ended before its first trip")
        rows, saved, started = [], 0, time.monotonic()
        table = open(args.table, "w") if args.table else None
        log_file = open(args.log, "w") if args.log else None
        for k in range(args.trips):
            if failures:
                break
            lines, save = trip(k, args.camera, args.every, saved > 0)
            app.send(lines)
            inside, got = app.until_dump(), None
            if inside is not None:
                got = app.until_dump()
            if got is None:
                failures.append("trip %d: the app ended" % (k + 1))
                break
            log, dump = inside[0] + inside[1] + got[0], got[1]
            depth_inside = stack_depth(inside[1])
            if depth_inside is None or depth_inside > MOST_STACK:
                failures.append("trip %d: the stack holds %s screens in the album" % (k + 1, depth_inside))
            if log_file:
                log_file.write("\n".join(log + dump) + "\n")
            text = "\n".join(log)
            for marker in EVERY_TRIP:
                if marker not in text:
                    failures.append("trip %d did not log '%s'" % (k + 1, marker))
            if save:
                if SAVED not in text:
                    failures.append("trip %d: its favourite was not reported saved" % (k + 1))
                saved += 1
            depth = stack_depth(dump)
            if depth is None or depth > MOST_STACK:
                failures.append("trip %d: the stack holds %s screens" % (k + 1, depth))
            if not any(line.startswith("    View MainViewController") for line in dump):
                failures.append("trip %d did not end on the main menu" % (k + 1))
            files, databases = open_files(pid)
            if any(os.path.basename(d).startswith("favourites.sqlite") for d in databases):
                failures.append("trip %d: the favourites file is still open between trips" % (k + 1))
            row = (k + 1, rss_kib(pid), files, len(databases), max(depth or 0, depth_inside or 0))
            database_names = sorted({os.path.basename(d) for d in databases})
            rows.append(row)
            if table:
                table.write("%d %d %d %d %s\n" % row)
                table.flush()
        elapsed = time.monotonic() - started
        app.run.stdin.close()
        status = app.run.wait(timeout=120)
        rest = app.run.stdout.read().decode("utf-8", "replace")
        errors = app.run.stderr.read().decode("utf-8", "replace")
        if status != 0:
            failures.append("the app ended with status %d: %s" % (status, errors.strip()))
        for f in (table, log_file):
            if f:
                f.close()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    after = rows[warmup:]
    if after and not failures:
        tenth = max(1, len(after) // 10)
        first, last = mean([r[1] for r in after[:tenth]]), mean([r[1] for r in after[-tenth:]])
        growth = (last - first) / 1024
        peak = max(r[1] for r in rows) / 1024
        files = sorted({r[2] for r in after})
        databases = sorted({r[3] for r in after})
        depths = sorted({r[4] for r in rows})
        print("soak: %d trips in %.0f s (%.2f s a trip), %d favourites saved" %
              (len(rows), elapsed, elapsed / len(rows), saved))
        print("soak: resident memory after %d warm-up trips %.1f MiB, at the end %.1f MiB (%+.2f MiB), "
              "peak %.1f MiB; open files %s; database files open %s %s; stack %s" %
              (warmup, first / 1024, last / 1024, growth, peak, files, databases, database_names, depths))
        if growth > args.rss_growth:
            failures.append("resident memory grew by %.2f MiB after the warm-up (at most %.2f)" %
                            (growth, args.rss_growth))
        if len(files) != 1:
            failures.append("the open files changed after the warm-up: %s" % files)
        if len(databases) != 1:
            failures.append("the database files open changed after the warm-up: %s" % databases)
    if failures:
        print("\n".join("soak: " + f for f in failures[:20]))
        return 1
    return 0


def make_photo(path):
    """A 480 x 320 JPEG for the photo library, by libjpeg-turbo's cjpeg (the tests' own package)."""
    width, height = 480, 320
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            pixels += bytes((x * 255 // width, y * 255 // height, 128))
    run = subprocess.run(["cjpeg", "-quality", "85"], input=b"P6 %d %d 255\n" % (width, height) + bytes(pixels),
                         capture_output=True, check=True)
    with open(path, "wb") as out:
        out.write(run.stdout)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
