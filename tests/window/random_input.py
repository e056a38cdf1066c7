#!/usr/bin/env python3
"""The window host under random input: clicks, drags, pinches (Ctrl held), keys and the wheel,
sent through the X server's XTEST extension to the app's real window in a private Xvfb, then
SIGTERM.

  random_input.py APP BUNDLE [--seconds S] [--seed N]

The run has a phase for each screen and panel: taps on the fixed close and back buttons bring the
app home to the main menu, its tile opens the screen, then random input takes the phase's share of
the time; a share of its clicks goes to the app's fixed controls (the menu tiles, the close and back
buttons, the capture screen's bar), the rest lands anywhere in the window.
Exit status 0 when the app kept running throughout, reached every screen and panel, ended with status 0 on SIGTERM within a few
seconds and wrote no control byte; 1 otherwise. The screens the run reached (from the event log)
are printed.
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest

WIDTH, HEIGHT = 320, 480
# The app's fixed controls, in screen points: agree, the menu tiles, close and back buttons, the
# gallery's arrows, the capture screen's mode bar and shutter, the album's first row, OK.
CONTROLS = [(150, 328), (80, 319), (240, 319), (80, 377), (240, 377), (80, 435), (240, 435), (160, 150),
            (22, 26), (287, 43), (160, 417), (160, 63), (40, 16), (193, 16), (273, 16), (56, 26), (40, 20),
            (35, 17), (92, 17), (158, 17), (254, 17), (160, 453), (40, 453), (54, 24), (278, 23), (160, 280),
            (160, 80), (60, 103), (280, 449), (159, 240)]
# Not q or w: Ctrl+Q and Ctrl+W close the window, as desktops have them.
KEYS = ["Return", "BackSpace", "Tab", "Escape", "Left", "Right", "Up", "Down", "Delete", "Home", "End", "a", "b",
        "space", "7"]
SCREENS = ["push OverViewController", "push GuideViewController", "push AlbumViewController",
           "push CameraViewController", "on desView", "on photoView", "on mapView"]
# The menu tile that opens each of them.
TILES = [(240, 319), (240, 435), (80, 435), (80, 377), (80, 319), (160, 150), (240, 377)]
# The way home from each screen and panel, by its close or back button; the capture screen's are
# tried in turn (an alert's OK, the save form's cancel, the image picker's cancel, the library's).
CLOSE = {"desView": [(22, 26)], "mapView": [(22, 26)], "photoView": [(287, 43)], "OverViewController": [(22, 26)],
         "GuideViewController": [(40, 16)], "AlbumViewController": [(40, 20)], "Startup": [(150, 328)],
         "CameraViewController": [(160, 280), (54, 24), (40, 453), (54, 16)]}
PANEL_OPENS = ("on desView", "on mapView", "on photoView")


def where(log):
    """The screen on top and the panel open over the main menu, as the event log tells."""
    screen, panel = "Startup", None
    for line in log:
        fields = line.split()
        if len(fields) >= 3 and fields[1] == "push":
            screen, panel = fields[2], None
        elif len(fields) >= 3 and fields[1] == "pop" and fields[2] == "Startup":
            screen, panel = "MainViewController", None
        elif screen == "MainViewController" and line.endswith(PANEL_OPENS):
            panel = fields[-1]
        elif line.endswith("on MainViewController"):
            panel = None
    return screen, panel


def start_xvfb():
    """A private Xvfb on a free display number: (process, ":N")."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0", "800x800x24"],
                              pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        c = os.read(read, 1)
        if not c:
            break
        number += c
    os.close(read)
    if not number.strip():
        server.kill()
        sys.exit("random_input: Xvfb did not start")
    return server, ":" + number.decode().strip()


def find_window(conn, pid_alive, timeout=20):
    """The app's top-level window, once mapped: (x, y, width, height) on the root."""
    root = conn.screen().root
    end = time.monotonic() + timeout
    while time.monotonic() < end and pid_alive():
        for child in root.query_tree().children:
            attrs = child.get_attributes()
            geometry = child.get_geometry()
            if attrs.map_state == X.IsViewable and geometry.width >= WIDTH // 2:
                at = child.translate_coords(root, 0, 0)
                return -at.x, -at.y, geometry.width, geometry.height
        time.sleep(0.1)
    return None


class Input:
    def __init__(self, conn, window):
        self.conn, (self.x, self.y, self.w, self.h) = conn, window

    def point(self, px, py):
        return self.x + int(px * self.w / WIDTH), self.y + int(py * self.h / HEIGHT)

    def move(self, px, py):
        x, y = self.point(px, py)
        xtest.fake_input(self.conn, X.MotionNotify, x=x, y=y)
        self.conn.sync()

    def button(self, down, number=1):
        xtest.fake_input(self.conn, X.ButtonPress if down else X.ButtonRelease, number)
        self.conn.sync()

    def key(self, name, down):
        code = self.conn.keysym_to_keycode(XK.string_to_keysym(name))
        if code:
            xtest.fake_input(self.conn, X.KeyPress if down else X.KeyRelease, code)
            self.conn.sync()


def click(inp, px, py):
    inp.move(px, py)
    inp.button(True)
    time.sleep(0.03)
    inp.button(False)


def random_action(rng, inp):
    """One random gesture; returns how long it took the driver."""
    kind = rng.random()
    if kind < 0.35:  # a click on a fixed control, or anywhere
        px, py = rng.choice(CONTROLS) if rng.random() < 0.6 else (rng.uniform(0, WIDTH), rng.uniform(0, HEIGHT))
        inp.move(px, py)
        inp.button(True)
        time.sleep(rng.uniform(0, 0.15))
        inp.button(False)
    elif kind < 0.6:  # a drag, sometimes with Ctrl held (the mirrored second finger: a pinch)
        ctrl = rng.random() < 0.3
        if ctrl:
            inp.key("Control_L", True)
        x0, y0 = rng.uniform(0, WIDTH), rng.uniform(0, HEIGHT)
        x1, y1 = rng.uniform(-20, WIDTH + 20), rng.uniform(-20, HEIGHT + 20)
        inp.move(x0, y0)
        inp.button(True)
        steps = rng.randint(2, 15)
        for k in range(1, steps + 1):
            inp.move(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps)
            time.sleep(0.01)
        inp.button(False)
        if ctrl:
            inp.key("Control_L", False)
    elif kind < 0.8:  # a key, sometimes with Ctrl or Shift
        modifier = rng.choice([None, None, "Control_L", "Shift_L"])
        if modifier:
            inp.key(modifier, True)
        name = rng.choice(KEYS + ["c", "x", "v"])
        inp.key(name, True)
        inp.key(name, False)
        if modifier:
            inp.key(modifier, False)
    else:  # the wheel, over somewhere in the window
        inp.move(rng.uniform(0, WIDTH), rng.uniform(0, HEIGHT))
        number = rng.choice([4, 5])
        for _ in range(rng.randint(1, 6)):
            inp.button(True, number)
            inp.button(False, number)
    time.sleep(rng.uniform(0.01, 0.12))


def main(argv):
    parser = argparse.ArgumentParser(description="The window host under random input, then SIGTERM.")
    parser.add_argument("app")
    parser.add_argument("bundle")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--seed", type=int, default=19)
    args = parser.parse_args(argv)

    server, name = start_xvfb()
    scratch = tempfile.mkdtemp(prefix="zv-random-")
    failures, log_lines = [], []
    try:
        env = dict(os.environ, DISPLAY=name, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
        env.pop("WAYLAND_DISPLAY", None)
        documents = os.path.join(scratch, "documents")
        photos = os.path.join(scratch, "photos")
        os.mkdir(documents)
        os.mkdir(photos)
        app = subprocess.Popen([args.app, "--bundle", os.path.abspath(args.bundle), "--documents", documents,
                                "--photos", photos, "--camera", "test", "--location", "fixed:56.798,-2.345",
                                "--scale", "1"], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        def read_log():
            for raw in app.stdout:
                log_lines.append(raw.decode("utf-8", "replace").rstrip("\n"))
        reader = threading.Thread(target=read_log, daemon=True)
        reader.start()
        errors = []
        err_reader = threading.Thread(target=lambda: errors.append(app.stderr.read()), daemon=True)
        err_reader.start()
        conn = xdisplay.Display(name)
        window = find_window(conn, lambda: app.poll() is None)
        if window is None:
            failures.append("no window appeared (status %s)" % app.poll())
        else:
            rng, inp = random.Random(args.seed), Input(conn, window)
            actions = 0
            # A phase a screen: home, open it, then random input for its share of the time.
            for phase, tile in enumerate(TILES):
                for attempt in range(12):
                    screen, panel = where(list(log_lines))
                    if screen == "MainViewController" and panel is None:
                        break
                    ways = CLOSE.get(panel or screen, [(22, 26)])
                    click(inp, *ways[attempt % len(ways)])
                    time.sleep(1.5)
                click(inp, *tile)
                time.sleep(1.5)
                end = time.monotonic() + args.seconds / len(TILES)
                while time.monotonic() < end and app.poll() is None:
                    random_action(rng, inp)
                    actions += 1
                if app.poll() is not None:
                    failures.append("the app ended with status %d after %d inputs" % (app.returncode, actions))
                    break
            conn.close()
            if not failures:
                app.send_signal(signal.SIGTERM)
                try:
                    status = app.wait(timeout=10)
                    if status != 0:
                        failures.append("after SIGTERM the app ended with status %d" % status)
                except subprocess.TimeoutExpired:
                    failures.append("the app did not end within 10 s of SIGTERM")
            print("random_input: %d random inputs in %.0f s, besides the taps that open each screen" %
                  (actions, args.seconds))
        if app.poll() is None:
            app.kill()
            app.wait()
        reader.join(5)
        err_reader.join(5)
        text = "\n".join(log_lines)
        reached = [s.split()[-1] for s in SCREENS if s in text]
        print("random_input: reached %s of %s" % (", ".join(reached), ", ".join(s.split()[-1] for s in SCREENS)))
        if window is not None and len(reached) != len(SCREENS):
            failures.append("the run did not reach every screen and panel")
        for line in log_lines:
            if any(ord(c) < 32 and c != "\n" for c in line):
                failures.append("the log carries a control byte: %r" % line)
                break
        stderr = b"".join(errors).decode("utf-8", "replace").strip()
        if stderr:
            print("random_input: standard error: " + stderr[-2000:])
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        print("\n".join("random_input: " + f for f in failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
