#!/usr/bin/env python3
"""Start to the History panel's screenshot, beside headless Chromium rendering the same panel as a page.

Ours: the headless host starts the app on the demo bundle, taps agree, waits out the page curl, taps
History, waits out its transition and writes one screenshot. Chromium: starts headless with a fresh
profile, renders bench/history_panel.html (the panel written in HTML and CSS) at the same size and
pixel scale, and writes one screenshot. Each side runs several times after one warm-up run, the two
sides in turns; the medians are reported. Wall time is measured in runs of its own, with nothing
watching the processes; peak memory in other runs, as the largest sum over the process tree, sampled
every few milliseconds, of resident memory (RSS) and of proportional memory (PSS, which counts pages
shared between Chromium's processes once). Reading a process's memory maps holds up its page faults,
so sampling it would slow the side that is watched.

Installs Debian's chromium when it is missing (through sudo when not root); the tests never run this.
Targets: ours at most 0.1x Chromium's wall time and 0.2x its peak memory.

    bench/chromium_side_by_side.py [--zarvello build/Classes/zarvello] [--runs 5] [--scale 2]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

SCRIPT = """tap 150 328
wait 1.5
tap 80 319
wait 0.6
shot history.png
"""


def ensure_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True, env=env)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends", "chromium"], check=True,
                   env=env)
    return shutil.which("chromium")


def tree(pid):
    """The process and all its descendants."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except OSError:
            continue
    found, pending = [], [pid]
    while pending:
        p = pending.pop()
        found.append(p)
        pending.extend(children.get(p, []))
    return found


def memory_kb(pid):
    """RSS and PSS of one process, in KiB; zeros once it is gone."""
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            values = {}
            for line in f:
                parts = line.split()
                if len(parts) >= 2 and parts[0] in ("Rss:", "Pss:"):
                    values[parts[0]] = int(parts[1])
        return values.get("Rss:", 0), values.get("Pss:", 0)
    except OSError:
        return 0, 0


def measure(command, cwd, sample_memory):
    """Wall seconds, peak tree RSS and PSS in MiB (zeros unless sampled), and the exit status."""
    start = time.perf_counter()
    proc = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peak_rss = peak_pss = 0
    if not sample_memory:
        proc.wait()
        return time.perf_counter() - start, 0, 0, proc.returncode
    while proc.poll() is None:
        rss = pss = 0
        for p in tree(proc.pid):
            r, s = memory_kb(p)
            rss += r
            pss += s
        peak_rss, peak_pss = max(peak_rss, rss), max(peak_pss, pss)
        time.sleep(0.003)
    wall = time.perf_counter() - start
    return wall, peak_rss / 1024, peak_pss / 1024, proc.returncode


def ours(zarvello, scale, work, sample_memory):
    script = os.path.join(work, "history.zvs")
    with open(script, "w") as f:
        f.write(SCRIPT)
    shots = tempfile.mkdtemp(dir=work)
    documents = tempfile.mkdtemp(dir=work)
    command = [zarvello, "--headless", "--scale", str(scale), "--bundle", os.path.join(ROOT, "Resources"),
               "--documents", documents, "--script", script, "--shots", shots]
    result = measure(command, work, sample_memory)
    if not os.path.exists(os.path.join(shots, "history.png")):
        sys.exit("zarvello wrote no screenshot")
    return result


def chromium(browser, scale, work, sample_memory):
    profile = tempfile.mkdtemp(dir=work)
    shot = os.path.join(work, "chromium.png")
    if os.path.exists(shot):
        os.remove(shot)
    command = [browser, "--headless", "--disable-gpu", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--no-first-run", f"--user-data-dir={profile}",
               "--hide-scrollbars", "--window-size=320,480", f"--force-device-scale-factor={scale}",
               f"--screenshot={shot}", "file://" + os.path.join(HERE, "history_panel.html")]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    result = measure(command, work, sample_memory)
    shutil.rmtree(profile, ignore_errors=True)
    if not os.path.exists(shot):
        sys.exit("chromium wrote no screenshot")
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zarvello", default=os.path.join(ROOT, "build", "Classes", "zarvello"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--scale", type=int, default=2)
    args = parser.parse_args()
    browser = ensure_chromium()
    work = tempfile.mkdtemp(prefix="zv-side-by-side-")
    try:
        sides = {"zarvello": lambda memory: ours(args.zarvello, args.scale, work, memory),
                 "chromium": lambda memory: chromium(browser, args.scale, work, memory)}
        for run in sides.values():
            run(False)  # warm-up: files in the page cache for both alike
        walls = {name: [] for name in sides}
        memory = {name: [] for name in sides}
        for _ in range(args.runs):
            for name, run in sides.items():
                walls[name].append(run(False)[0])
                memory[name].append(run(True)[1:3])
        results = {name: [statistics.median(walls[name])] +
                   [statistics.median(m[i] for m in memory[name]) for i in range(2)] for name in sides}
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"start to History screenshot, 320 x 480 points at scale {args.scale}, median of {args.runs} runs")
    print(f"{'':10} {'wall s':>8} {'peak RSS MiB':>13} {'peak PSS MiB':>13}")
    for name, (wall, rss, pss) in results.items():
        print(f"{name:10} {wall:8.3f} {rss:13.1f} {pss:13.1f}")
    z, c = results["zarvello"], results["chromium"]
    ratios = [z[i] / c[i] for i in range(3)]
    print(f"{'ratio':10} {ratios[0]:8.3f} {ratios[1]:13.3f} {ratios[2]:13.3f}   (targets: wall 0.1, memory 0.2)")
    return 0 if ratios[0] <= 0.1 and ratios[2] <= 0.2 else 1


if __name__ == "__main__":
    sys.exit(main())
