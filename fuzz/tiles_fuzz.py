#!/usr/bin/python3
"""A mutation fuzzer for the site tool's tile maker (zarvello-site tiles), which is Python over GDAL,
cairo and Pango, where libFuzzer does not reach. No coverage: it mutates the seeds (bytes, and the
structure of each kind: OpenStreetMap XML, PBF, GeoTIFF) and keeps an input that makes the tool say
something it has not said before.

Each input is an extract (.osm, .osm.pbf) drawn around a fixed site, or an aerial picture (.tif) laid
under a fixed small extract. It runs through the tool's own entry (tiles.main) in a worker process that
stays up between inputs, with a memory limit; the tool's contract is checked after each:
  - exit 0 with every zoom's tiles in a readable standard.mbtiles (and hybrid.mbtiles with a picture),
    each tile a 256-pixel picture, or exit 1 with exactly one line on standard error, the tool's own
    "zarvello-site tiles: ..." (nothing else there: no traceback, no library's chatter);
  - no exception escapes, the worker does not die, an input takes at most --timeout seconds and its
    peak resident memory stays within --memory-mb.
The first input that breaks it is written to ARTIFACTS (with what went wrong beside it) and the run
fails; new inputs go to FOUND. Every seed and kept finding in the corpus folders is run first.

Usage: tiles_fuzz.py [--seconds N] [--timeout S] [--memory-mb M] [--found DIR] [--artifacts DIR]
                     [--seed N] CORPUS_FOLDER...
       tiles_fuzz.py --replay FILE     (one input, the contract checked, what happened printed)
"""

import argparse
import hashlib
import io
import json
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
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(os.path.dirname(HERE), "tools")
# The site every input is drawn around (the seeds lie there), and how far the tiles reach: the
# smallest radius the tool takes, so that an input costs a few tenths of a second.
COORD = b"47.376887\r\n8.541694\r\n"
RADIUS = "10"
PREFIX = "zarvello-site tiles: "
KINDS = (".osm.pbf", ".osm", ".tif")
MAX_BYTES = 256 * 1024


def kind_of(path):
    for k in KINDS:
        if path.endswith(k):
            return k
    return None


# ---------------------------------------------------------------------------------------------------
# The worker: runs inputs through the tool, one JSON line in, one out.

def worker_main():
    sys.path.insert(0, TOOLS)
    from zarvello_site import tiles  # noqa: E402

    work = os.environ["ZV_TILES_FUZZ_WORK"]
    bundle = os.path.join(work, "site")
    os.makedirs(bundle)
    with open(os.path.join(bundle, "COORD.txt"), "wb") as f:
        f.write(COORD)
    base_extract = os.path.join(HERE, "corpus", "tiles_fuzz", "village.osm")
    err_file = os.path.join(work, "stderr")
    real_stdout = sys.stdout
    reply = os.fdopen(os.dup(real_stdout.fileno()), "w")
    # The tool's own output is not ours to read: standard output to nothing, standard error (the C
    # libraries' too) to a file, per input.
    devnull = os.open(os.devnull, os.O_WRONLY)
    os.dup2(devnull, 1)
    for line in sys.stdin:
        case = json.loads(line)
        out = os.path.join(work, "out")
        shutil.rmtree(out, ignore_errors=True)
        argv = [bundle, "--radius", RADIUS, "--out", out, "--jobs", "1"]
        if case["kind"] == ".tif":
            argv += ["--osm", base_extract, "--aerial", case["path"]]
        else:
            argv += ["--osm", case["path"]]
        try:
            with open("/proc/self/clear_refs", "w") as f:
                f.write("5")  # peak resident memory counted from here
        except OSError:
            pass
        err_fd = os.open(err_file, os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
        saved_err = os.dup(2)
        os.dup2(err_fd, 2)
        os.close(err_fd)
        # As the interpreter's own: UTF-8, what cannot be written escaped.
        sys.stderr = io.TextIOWrapper(os.fdopen(os.dup(2), "wb"), encoding="utf-8", errors="backslashreplace",
                                      write_through=True)
        sys.stdout = open(os.devnull, "w", encoding="utf-8")
        opened = (sys.stderr, sys.stdout)
        started = time.monotonic()
        outcome = {"escaped": None}
        try:
            outcome["rc"] = tiles.main(argv)
        except SystemExit as e:
            outcome["rc"] = e.code
        except BaseException:
            outcome["escaped"] = traceback.format_exc()
            outcome["rc"] = None
        outcome["seconds"] = time.monotonic() - started
        sys.stderr = sys.__stderr__
        sys.stdout = sys.__stdout__
        for f in opened:
            f.close()
        os.dup2(saved_err, 2)
        os.close(saved_err)
        with open(err_file, "rb") as f:
            outcome["stderr"] = f.read(64 * 1024).decode("utf-8", "replace")
        outcome["peak_mb"] = peak_mb()
        outcome["problem"] = contract(outcome, out, case["kind"])
        reply.write(json.dumps(outcome) + "\n")
        reply.flush()


def peak_mb():
    try:
        with open("/proc/self/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024


def contract(outcome, out, kind):
    """What the run did wrong, or None."""
    if outcome["escaped"]:
        return "an exception escaped the tool"
    rc, err = outcome["rc"], outcome["stderr"]
    if rc == 1:
        lines = err.splitlines()
        if len(lines) != 1 or not lines[0].startswith(PREFIX) or len(lines[0]) <= len(PREFIX):
            return "a refusal that is not the tool's one line on standard error"
        if lines[0].rstrip().endswith(":"):
            return "a refusal that does not say why"
        return None
    if rc != 0:
        return "exit status %r (0 or 1 expected)" % (rc,)
    if err.strip():
        return "something on standard error after a run that succeeded"
    for name in ("standard.mbtiles",) + (("hybrid.mbtiles",) if kind == ".tif" else ()):
        problem = tile_set_problem(os.path.join(out, name))
        if problem:
            return "%s: %s" % (name, problem)
    return None


def tile_set_problem(path):
    from PIL import Image

    if not os.path.isfile(path):
        return "not written"
    try:
        db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
        zooms = {z for (z,) in db.execute("select distinct zoom_level from tiles")}
        if zooms != set(range(12, 19)):
            return "zooms %s" % sorted(zooms)
        for (data,) in db.execute("select tile_data from tiles"):
            with Image.open(io.BytesIO(data)) as picture:
                if picture.size != (256, 256):
                    return "a tile of %s pixels" % (picture.size,)
                picture.load()
        db.close()
    except Exception as e:  # noqa: BLE001 - any failure to read it back is the finding
        return "unreadable (%s)" % e
    return None


# ---------------------------------------------------------------------------------------------------
# Mutations.

INTERESTING_NUMBERS = ["nan", "NaN", "inf", "-inf", "1e308", "-1e308", "1e-320", "90.0000001", "-90", "-91", "180",
                       "181", "-180.0000001", "85.06", "0", "-0", "", " ", "1,5", "0x10", "4.7e1", "9" * 400,
                       "47.3768", "8.5417", "+47.37", "47.37.1", "1e39"]
TAGS = [("highway", "motorway"), ("highway", "primary_link"), ("highway", "path"), ("highway", ""),
        ("natural", "coastline"), ("natural", "water"), ("natural", "wood"), ("building", "yes"),
        ("building", "no"), ("landuse", "forest"), ("leisure", "park"), ("waterway", "river"),
        ("railway", "rail"), ("place", "city"), ("place", "islet"), ("tourism", "museum"), ("water", "lake"),
        ("type", "multipolygon"), ("type", "boundary"), ("layer", "99999999999999999999999"), ("layer", "-5"),
        ("layer", "1.5"), ("layer", "\u0661"), ("bridge", "yes"), ("name", ""), ("name", "x" * 5000),
        ("name", "\u202e\u0627\u0644\u0633\u0648\u0642 \U0001F3F0 e\u0301\u0301\u0301"),
        ("name", "&amp;&lt;&gt;&quot;&#xD800;"), ("name", "&#x1;"), ("name", "\t\n"), ("other_tags", '"a"=>"b"'),
        ("name", '\\"=>\\"')]


def xml_mutations(text, rng):
    """Changes that keep OpenStreetMap XML mostly readable, so the reader goes past the parser."""
    choice = rng.randrange(10)
    numbers = list(re.finditer(r'(lat|lon)="([^"]*)"', text))
    tags = list(re.finditer(r'<tag k="[^"]*" v="[^"]*"/>', text))
    refs = list(re.finditer(r'<nd ref="(\d+)"/>', text))
    ways = list(re.finditer(r"<way [^>]*>.*?</way>", text, re.S))
    if choice == 0 and numbers:
        m = rng.choice(numbers)
        return text[:m.start(2)] + rng.choice(INTERESTING_NUMBERS) + text[m.end(2):]
    if choice == 1 and tags:
        m = rng.choice(tags)
        return text[:m.start()] + text[m.end():]
    if choice == 2:
        k, v = rng.choice(TAGS)
        spots = [m.end() for m in re.finditer(r"<(node|way|relation) [^>]*[^/]>", text)]
        if spots:
            at = rng.choice(spots)
            return text[:at] + '<tag k="%s" v="%s"/>' % (k, v) + text[at:]
    if choice == 3 and refs:
        m = rng.choice(refs)
        return text[:m.start(1)] + rng.choice(["999999", "0", "-1", "1", m.group(1) + "0"]) + text[m.end(1):]
    if choice == 4 and refs:
        m = rng.choice(refs)
        return text[:m.start()] + text[m.end():]
    if choice == 5 and ways:
        # One way's nodes many times over: a long line, or a ring that crosses itself.
        m = rng.choice(ways)
        nds = "".join(r.group(0) for r in re.finditer(r'<nd ref="\d+"/>', m.group(0)))
        times = rng.choice([2, 3, 50, 400])
        return text[:m.end() - 6] + nds * times + text[m.end() - 6:]
    if choice == 6 and ways:
        # A multipolygon of ways that are there, missing, or itself.
        members = "".join('<member type="%s" ref="%s" role="%s"/>' % (
            rng.choice(["way", "way", "relation", "node"]),
            rng.choice(re.findall(r'<way id="(\d+)"', text) + ["424242", "7000000"]),
            rng.choice(["outer", "inner", "", "outer"])) for _ in range(rng.randrange(1, 5)))
        k, v = rng.choice(TAGS[:16])
        rel = '<relation id="%d" version="1">%s<tag k="type" v="multipolygon"/><tag k="%s" v="%s"/></relation>\n' % (
            rng.choice([7000000, 1, 2]), members, k, v)
        at = text.rfind("</osm>")
        if at >= 0:
            return text[:at] + rel + text[at:]
    if choice == 7:
        # Cut at an element's end or anywhere.
        ends = [m.end() for m in re.finditer(r">", text)]
        if ends:
            return text[:rng.choice(ends)]
    if choice == 8:
        # A node far away or on the edge of the world, joined to a way near the site.
        lat, lon = rng.choice([("85.1", "179.9999"), ("-89.9", "-180"), ("47.3768", "-171.4583"), ("0", "0"),
                               ("47.37", "8.54"), ("1e-300", "1e-300")])
        node = '<node id="8000000" version="1" lat="%s" lon="%s"/>\n' % (lat, lon)
        text = text.replace("<way ", node + "<way ", 1)
        if refs:
            m = rng.choice(refs)
            return text.replace(m.group(0), m.group(0) + '<nd ref="8000000"/>', 1)
        return text
    if choice == 9:
        # Entities, a wrong encoding, a byte order mark, a doctype.
        return rng.choice([
            text.replace("UTF-8", rng.choice(["ISO-8859-1", "UTF-16", "bogus"]), 1),
            "\ufeff" + text,
            text.replace("<osm ", '<!DOCTYPE osm [<!ENTITY a "aaaaaaaaaa">]><osm ', 1),
            text.replace("'1.0'", "'1.1'", 1),
        ])
    return text


def byte_mutations(data, rng, others):
    data = bytearray(data)
    for _ in range(rng.choice([1, 1, 2, 4, 8])):
        choice = rng.randrange(8)
        if not data:
            data += bytes([rng.randrange(256)])
            continue
        at = rng.randrange(len(data))
        if choice == 0:
            data[at] ^= 1 << rng.randrange(8)
        elif choice == 1:
            data[at] = rng.choice([0, 0xFF, 0x7F, 0x80, 0x01, rng.randrange(256)])
        elif choice == 2:
            width = rng.choice([2, 4, 8])
            value = rng.choice([0, 0xFFFFFFFFFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFF, 1, 0x10000])
            data[at:at + width] = (value & ((1 << (8 * width)) - 1)).to_bytes(width, rng.choice(["little", "big"]))
        elif choice == 3:
            del data[at:at + rng.randrange(1, 64)]
        elif choice == 4:
            chunk = data[at:at + rng.randrange(1, 64)]
            spot = rng.randrange(len(data))
            data[spot:spot] = chunk * rng.choice([1, 1, 2, 16])
        elif choice == 5:
            del data[at:]
        elif choice == 6 and others:
            other = rng.choice(others)
            cut = rng.randrange(len(other) + 1)
            data = data[:at] + other[cut:]
        else:
            data[at:at] = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 8)))
    return bytes(data[:MAX_BYTES])


def geotiff(rng, work):
    """A new aerial picture from parameters, many of them wrong in a way a real file can be."""
    import numpy as np
    from osgeo import gdal, osr

    gdal.UseExceptions()
    lat, lon = 47.376887, 8.541694
    types = [gdal.GDT_Byte, gdal.GDT_UInt16, gdal.GDT_Int16, gdal.GDT_UInt32, gdal.GDT_Int32, gdal.GDT_Float32,
             gdal.GDT_Float64, gdal.GDT_CInt16, gdal.GDT_CFloat32]
    dtype = rng.choice(types[:3] * 3 + types)
    bands = rng.choice([1, 1, 3, 3, 4, 2, 5, 6])
    width, height = rng.choice([(24, 24), (1, 1), (1, 40), (40, 1), (64, 17), (3, 3)])
    huge = rng.random() < 0.04
    if huge:
        width, height = rng.choice([(100000, 100000), (1000000, 2), (2, 1000000), (40000, 30000)])
    path = os.path.join(work, "made.tif")
    options = ["SPARSE_OK=TRUE", "TILED=YES"] if huge else []
    if bands in (2, 4) and rng.random() < 0.7:
        options.append("ALPHA=YES")
    if rng.random() < 0.2:
        options.append("COMPRESS=" + rng.choice(["DEFLATE", "LZW", "PACKBITS"]))
    ds = gdal.GetDriverByName("GTiff").Create(path, width, height, bands, dtype, options)
    srs = osr.SpatialReference()
    code = rng.choice([4326, 4326, 32632, 3857, 3031, 2056, 27700, None, "local", "junk"])
    if code == "local":
        ds.SetProjection('LOCAL_CS["somewhere",UNIT["metre",1]]')
    elif code == "junk":
        try:
            ds.SetProjection("GEOGCS[")
        except RuntimeError:
            pass
    elif code is not None:
        srs.ImportFromEPSG(code)
        ds.SetProjection(srs.ExportToWkt())
    if code in (4326, None, "local", "junk"):
        x0, y0, px = lon - 0.004, lat + 0.003, 0.008 / width
    else:
        wgs = osr.SpatialReference()
        wgs.ImportFromEPSG(4326)
        wgs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
        try:
            x0, y0, _ = osr.CoordinateTransformation(wgs, srs).TransformPoint(lon, lat)
        except RuntimeError:
            x0, y0 = 0.0, 0.0
        px = 600.0 / width
    transform = [x0, px, 0.0, y0, 0.0, -px * width / height]
    for _ in range(rng.choice([0, 0, 1, 2])):
        transform[rng.randrange(6)] = rng.choice([0.0, float("nan"), float("inf"), -float("inf"), 1e300, -1e300,
                                                  1e-300, 180.0, -90.0, 0.5])
    if rng.random() < 0.15:
        gcps = [gdal.GCP(lon + rng.uniform(-0.01, 0.01) * rng.choice([1, 0]), lat + rng.uniform(-0.01, 0.01), 0,
                         rng.uniform(0, width), rng.uniform(0, height)) for _ in range(rng.choice([1, 2, 3, 4]))]
        wgs = osr.SpatialReference()
        wgs.ImportFromEPSG(4326)
        ds.SetGCPs(gcps, wgs.ExportToWkt())
    elif rng.random() < 0.95:
        try:
            ds.SetGeoTransform(transform)
        except RuntimeError:
            pass
    if not huge:
        for b in range(1, bands + 1):
            band = ds.GetRasterBand(b)
            fill = rng.choice(["ramp", "ramp", "constant", "nan", "extreme"])
            if fill == "ramp":
                values = np.add.outer(np.arange(height), np.arange(width)) * rng.choice([1, 37, 1000])
            elif fill == "constant":
                values = np.full((height, width), rng.choice([0, 255, 7]))
            elif fill == "nan":
                values = np.full((height, width), np.nan if dtype in (gdal.GDT_Float32, gdal.GDT_Float64) else 0)
            else:
                values = np.full((height, width), rng.choice([1e38, -1e38, 4294967295, -2147483648, np.inf]))
            with np.errstate(all="ignore"):
                try:
                    band.WriteArray(values.astype(np.float64))
                except (RuntimeError, ValueError, OverflowError):
                    pass
    band = ds.GetRasterBand(1)
    if rng.random() < 0.2 and dtype in (gdal.GDT_Byte, gdal.GDT_UInt16):
        table = gdal.ColorTable()
        for i in range(rng.choice([1, 2, 256])):
            table.SetColorEntry(i, (i % 256, 255 - i % 256, 0, rng.choice([255, 0, 128])))
        try:
            band.SetRasterColorTable(table)
        except RuntimeError:
            pass
    if rng.random() < 0.2:
        try:
            band.SetNoDataValue(rng.choice([0.0, float("nan"), 1e300, -1.0]))
        except (RuntimeError, TypeError, OverflowError):
            pass
    ds = None
    with open(path, "rb") as f:
        data = f.read()
    os.remove(path)
    return data


def pbf_from_xml(text, work):
    """XML changed in its structure, written as PBF (uncompressed) by osmium; None when it refuses."""
    xml, pbf = os.path.join(work, "made.osm"), os.path.join(work, "made.osm.pbf")
    with open(xml, "w", encoding="utf-8", errors="surrogatepass") as f:
        f.write(text)
    done = subprocess.run(["osmium", "cat", "--overwrite", "-o", pbf, "-f", "pbf,pbf_compression=none", xml],
                          capture_output=True, timeout=30)
    if done.returncode != 0:
        return None
    with open(pbf, "rb") as f:
        return f.read()


def mutate(case, corpus, rng, work):
    kind, data = case
    same = [d for k, d in corpus if k == kind]
    xml_seeds = [d for k, d in corpus if k == ".osm"]
    if kind == ".osm" and rng.random() < 0.7:
        text = data.decode("utf-8", "surrogateescape")
        for _ in range(rng.choice([1, 1, 2, 3, 6])):
            text = xml_mutations(text, rng)
        return kind, text.encode("utf-8", "surrogateescape")[:MAX_BYTES]
    if kind == ".osm.pbf" and xml_seeds and rng.random() < 0.3:
        text = rng.choice(xml_seeds).decode("utf-8", "surrogateescape")
        for _ in range(rng.choice([1, 2, 3])):
            text = xml_mutations(text, rng)
        made = pbf_from_xml(text, work)
        if made is not None:
            return kind, made
    if kind == ".tif" and rng.random() < 0.5:
        return kind, geotiff(rng, work)
    return kind, byte_mutations(data, rng, same)


# ---------------------------------------------------------------------------------------------------
# The driver.

class Worker:
    def __init__(self, memory_mb, work):
        limit = (memory_mb + 2048) << 20  # address space: the resident bound checked, plus room for maps

        def limits():
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
            os.setsid()

        self.proc = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--worker"], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True, preexec_fn=limits,
                                     env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1", ZV_TILES_FUZZ_WORK=work))

    def run(self, path, kind, timeout):
        self.proc.stdin.write(json.dumps({"path": path, "kind": kind}) + "\n")
        self.proc.stdin.flush()
        import selectors

        sel = selectors.DefaultSelector()
        sel.register(self.proc.stdout, selectors.EVENT_READ)
        if not sel.select(timeout):
            self.stop()
            return {"problem": "no answer within %g s (a hang)" % timeout}
        line = self.proc.stdout.readline()
        if not line:
            code = self.proc.wait()
            return {"problem": "the worker died (%s)" % (
                "signal %s" % signal.Signals(-code).name if code < 0 else "exit %d" % code)}
        return json.loads(line)

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
        self.proc.wait()


def load(folders):
    corpus = []
    for folder in folders:
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            kind = kind_of(name)
            path = os.path.join(folder, name)
            if kind and os.path.isfile(path):
                with open(path, "rb") as f:
                    corpus.append((kind, f.read()))
    return corpus


def signature(outcome):
    """What an input made the tool do, with its numbers left out: a new one is worth keeping."""
    if outcome.get("rc") == 1:
        return "refused: " + re.sub(r"[-+]?\d[\d.e+-]*", "N", re.sub(r"/\S+", "PATH", outcome["stderr"]))[:200]
    return "rc %s" % outcome.get("rc")


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--seconds", type=float, default=4)
    p.add_argument("--timeout", type=float, default=30)
    p.add_argument("--memory-mb", type=float, default=1024)
    p.add_argument("--found")
    p.add_argument("--artifacts", default=".")
    p.add_argument("--seed", type=int)
    p.add_argument("--replay")
    p.add_argument("corpus", nargs="*")
    args = p.parse_args(argv)
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="zv-tiles-fuzz-")
    worker = Worker(args.memory_mb, work)
    started = time.monotonic()
    runs, kept, seen = 0, 0, set()

    def check(kind, data, what):
        nonlocal runs, worker
        path = os.path.join(work, "input" + kind)
        with open(path, "wb") as f:
            f.write(data)
        outcome = worker.run(path, kind, args.timeout)
        runs += 1
        if not outcome.get("problem") and outcome.get("peak_mb", 0) > args.memory_mb:
            outcome["problem"] = "peak resident memory %.0f MiB, over %g" % (outcome["peak_mb"], args.memory_mb)
        if not outcome.get("problem") and outcome.get("seconds", 0) > args.timeout:
            outcome["problem"] = "took %.1f s, over %g" % (outcome["seconds"], args.timeout)
        if outcome.get("problem"):
            if worker.proc.poll() is not None:
                worker = Worker(args.memory_mb, work)
            name = "crash-%s%s" % (hashlib.sha1(data).hexdigest(), kind)
            os.makedirs(args.artifacts, exist_ok=True)
            artifact = os.path.join(args.artifacts, name)
            with open(artifact, "wb") as f:
                f.write(data)
            report = "%s (%s): %s\n%s%s" % (artifact, what, outcome["problem"], outcome.get("escaped") or "",
                                           outcome.get("stderr", ""))
            with open(artifact + ".txt", "w", errors="backslashreplace") as f:
                f.write(report)
            print(("FOUND " + report).encode("utf-8", "backslashreplace").decode("utf-8"), flush=True)
            return False
        return outcome

    try:
        if args.replay:
            kind = kind_of(args.replay)
            with open(args.replay, "rb") as f:
                outcome = check(kind, f.read(), "replayed")
            if outcome:
                print(json.dumps(outcome, indent=1))
            return 0 if outcome else 1
        corpus = load(args.corpus)
        if not corpus:
            print("no inputs in %s" % " ".join(args.corpus), file=sys.stderr)
            return 2
        for kind, data in corpus:
            outcome = check(kind, data, "from the corpus")
            if not outcome:
                return 1
            seen.add((kind, signature(outcome)))
        seeds_done = time.monotonic() - started
        while time.monotonic() - started < args.seconds:
            kind, data = mutate(rng.choice(corpus), corpus, rng, work)
            outcome = check(kind, data, "mutated, seed %d" % seed)
            if not outcome:
                return 1
            sig = (kind, signature(outcome))
            if sig not in seen:
                seen.add(sig)
                corpus.append((kind, data))
                kept += 1
                if args.found:
                    os.makedirs(args.found, exist_ok=True)
                    with open(os.path.join(args.found, hashlib.sha1(data).hexdigest() + kind), "wb") as f:
                        f.write(data)
        print("tiles_fuzz: %d inputs (%d from the corpus in %.1f s) in %.1f s, seed %d, %d new behaviours kept, "
              "nothing found" % (runs, len(load(args.corpus)), seeds_done, time.monotonic() - started, seed, kept),
              flush=True)
        return 0
    finally:
        worker.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if sys.argv[1:] == ["--worker"]:
        worker_main()
    else:
        sys.exit(main(sys.argv[1:]))
