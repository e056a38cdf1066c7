#!/usr/bin/env python3
"""Two sites on one machine keep two albums: a favourite saved with one bundle is not in the other's
album, and is there again when the first bundle is opened again, from another path to the same
folder too. --documents still names the folder outright, and the built-in bundle keeps the program's
own data folder.

Usage: two_bundles_test.py ZARVELLO BUNDLE
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SAVE = """tap 150 328
wait 1.5
tap 80 377
wait 1
tap 160 453
wait 1
tap 60 103
type Gatehouse
tap 278 23
wait 1
"""
ALBUM = """tap 150 328
wait 1.5
tap 80 435
wait 1.5
dump
"""


def main():
    exe, resources = sys.argv[1:3]
    work = tempfile.mkdtemp(prefix="zv-two-bundles-")
    failures = []
    try:
        data = os.path.join(work, "data")
        env = dict(os.environ, XDG_DATA_HOME=data, HOME=os.path.join(work, "home"))
        bundles = {}
        for name in ("castle", "abbey"):
            folder = os.path.join(work, name)
            os.mkdir(folder)
            for f in os.listdir(resources):
                os.symlink(os.path.join(os.path.abspath(resources), f), os.path.join(folder, f))
            bundles[name] = folder
        os.symlink(bundles["castle"], os.path.join(work, "castle-link"))
        scripts = {}
        for name, text in (("save", SAVE), ("album", ALBUM)):
            scripts[name] = os.path.join(work, name + ".zvs")
            with open(scripts[name], "w") as f:
                f.write(text)

        def run(script, *args):
            command = [exe, "--headless", "--camera", "test", "--script", scripts[script],
                       "--shots", os.path.join(work, "shots")] + list(args)
            done = subprocess.run(command, capture_output=True, text=True, timeout=120, env=env)
            if done.returncode != 0:
                failures.append(f"{' '.join(command)} exited {done.returncode}: {done.stderr}")
            return done.stdout

        def rows(log):
            m = re.search(r"TableView favTable .* rows=(\d+)", log)
            return int(m.group(1)) if m else None

        def expect(what, got, want):
            if got != want:
                failures.append(f"{what}: {got!r}, expected {want!r}")

        log = run("save", "--bundle", bundles["castle"])
        expect("the castle's save", "Place added to your favourites!" in log, True)
        expect("the abbey's album", rows(run("album", "--bundle", bundles["abbey"])), 0)
        expect("the castle's album", rows(run("album", "--bundle", bundles["castle"])), 1)
        expect("the castle's album through a link", rows(run("album", "--bundle", os.path.join(work, "castle-link"))), 1)
        relative = os.path.relpath(bundles["castle"]) + "/"
        expect("the castle's album by a relative path", rows(run("album", "--bundle", relative)), 1)
        named = os.path.join(work, "named")
        expect("the album of a folder named with --documents",
               rows(run("album", "--bundle", bundles["castle"], "--documents", named)), 0)
        expect("the folder named with --documents", os.listdir(named), ["favourites.sqlite"])
        sites = sorted(os.listdir(os.path.join(data, "zarvello", "sites")))
        expect("the sites' folders", [re.sub(r"-[0-9a-f]{16}$", "-HASH", s) for s in sites],
               ["abbey-HASH", "castle-HASH"])
        # The built-in bundle (no --bundle) keeps the program's own folder, as before.
        expect("the built-in bundle's album", rows(run("album")), 0)
        expect("the program's own folder", sorted(os.listdir(os.path.join(data, "zarvello"))),
               ["favourites.sqlite", "sites"])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("\n".join(failures))
        return 1
    print("two bundles, two albums")
    return 0


if __name__ == "__main__":
    sys.exit(main())
