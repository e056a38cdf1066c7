#!/usr/bin/env python3
"""Runs one headless script and checks its event log.

Directives live in the script's comments:
  #! expect LINE           these lines appear in this order (other lines may come between)
  #! expect-begins TEXT     a line beginning with TEXT appears, in order with the expect lines
  #! expect-next LINE      this line comes right after the one matched before it
  #! expect-not REGEX      no log line matches
  #! expect-count N REGEX  exactly N log lines match
  #! args ARG..            extra command-line arguments ({here} is the script's folder)
  #! bundle-without NAME.. run on a copy of the bundle without these files (and their @2x twins)
  #! bundle-replace NAME TEXT  ... with NAME's content replaced by TEXT (\\r, \\n and \\xNN understood)
  #! exit N                expected exit status (default 0)
  #! stderr TEXT           standard error contains TEXT
  #! favourite NAME | DESCRIPTION | LAT | LONG | DATE | PICTURE
                           a row of documents/favourites.sqlite, in order; PICTURE is a bundle
                           file whose bytes are stored, "bytes:TEXT" for those bytes, empty for none
  #! favourites-many N PICTURE  N rows "Favourite 1".. with dates a day apart
  #! favourites-sql SQL    run on the favourites file after its rows (made if there are none)
  #! documents-file NAME TEXT  a file of the documents folder (\\r and \\n understood)
  #! documents-unchanged   the documents folder holds the same files, byte for byte, after the run
  #! stdout FILE           standard output goes to FILE (such as /dev/full); the log is not checked
  #! photos NAME..          a photos folder (--photos) holding these bundle files, the first the newest
  #! photo-file NAME TEXT   ... and a file of its own (\\r, \\n and \\xNN understood), older than those
  #! documents-readonly    the documents folder (and what it holds) cannot be written by the program
  #! expect-favourites N   the favourites file holds N rows after the run (0 also when it is absent)
  #! expect-favourite NAME | DESCRIPTION | LAT | LONG | DATE-REGEX | PICTURE
                           after the run, the next row in order; PICTURE "jpeg WxH": a JPEG that
                           decodes (djpeg) to that size; "" for none; texts as typed, \\n understood

Whatever the script, standard output and standard error must hold no control byte but the line
feed: content that carries one is shown escaped.

In expected lines, $BUNDLE stands for the absolute path of the bundle the run used.
"""
import datetime
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile


def twin(name):
    stem, dot, ext = name.rpartition(".")
    return f"{stem}@2x.{ext}" if dot else name + "@2x"


def unescape(text):
    return re.sub(r"\\(r|n|x[0-9A-Fa-f]{2})",
                  lambda m: {"r": "\r", "n": "\n"}.get(m.group(1)) or chr(int(m.group(1)[1:], 16)), text)


CONTROL = re.compile(r"[\x00-\x09\x0b-\x1f\x7f]")


FAVOURITES_TABLE = ("create table zv_ft_table (id integer primary key, NameEntry text, Description text, "
                    "Lat_text text, Long_text text, Dates text, ZIMAGE blob)")


def picture_bytes(bundle, picture):
    if not picture:
        return b""
    if picture.startswith("bytes:"):
        return picture[len("bytes:"):].encode("utf-8")
    with open(os.path.join(bundle, picture), "rb") as f:
        return f.read()


def make_favourites(path, bundle, rows, many, sql):
    db = sqlite3.connect(path)
    db.execute(FAVOURITES_TABLE)
    insert = ("insert into zv_ft_table(NameEntry,Description,Lat_text,Long_text,Dates,ZIMAGE) "
              "values(?,?,?,?,?,?)")
    for fields in rows:
        db.execute(insert, fields[:5] + [picture_bytes(bundle, fields[5])])
    if many:
        count, picture = many
        data = picture_bytes(bundle, picture)
        start = datetime.datetime(2010, 7, 4, 15, 5)
        for k in range(1, count + 1):
            when = (start + datetime.timedelta(days=k - 1)).strftime("%m/%d/%Y %I:%M%p")
            db.execute(insert, [f"Favourite {k}", f"Description {k}", "12.3456", "-45.6789", when, data])
    for statement in sql:
        db.execute(statement)
    db.commit()
    db.close()


def favourite_rows(path):
    if not os.path.exists(path):
        return []
    db = sqlite3.connect(path)
    try:
        if not db.execute("select 1 from sqlite_master where name = 'zv_ft_table'").fetchall():
            return []
        return db.execute("select NameEntry, Description, Lat_text, Long_text, Dates, ZIMAGE "
                          "from zv_ft_table order by rowid").fetchall()
    finally:
        db.close()


def jpeg_size(data):
    """The size djpeg decodes the bytes to, or None when they do not decode."""
    run = subprocess.run(["djpeg", "-pnm"], input=bytes(data), capture_output=True, timeout=60)
    if run.returncode != 0 or run.stderr:
        return None
    fields = run.stdout.split(maxsplit=3)
    return f"{int(fields[1])}x{int(fields[2])}"


def check_favourite(want, row):
    name, description, lat, lon, date, picture = want
    failures = []
    for label, expected, got in (("name", name, row[0]), ("description", description, row[1]),
                                 ("latitude", lat, row[2]), ("longitude", lon, row[3])):
        if unescape(expected) != got:
            failures.append(f"favourite {label} {got!r}, expected {unescape(expected)!r}")
    if not re.fullmatch(date, row[4] or ""):
        failures.append(f"favourite date {row[4]!r} does not match {date}")
    blob = row[5] or b""
    if picture.startswith("jpeg "):
        size = jpeg_size(blob)
        if size != picture[len("jpeg "):]:
            failures.append(f"favourite picture decodes to {size}, expected {picture}")
    elif picture == "" and blob:
        failures.append(f"favourite picture of {len(blob)} bytes, expected none")
    return failures


def without_write_access(command):
    """The command as it runs when it may not write what its user cannot: root keeps its
    capability to ignore file modes, so it gives that up first."""
    if os.geteuid() != 0:
        return command
    drop = "-dac_override,-dac_read_search,-fowner"
    return ["setpriv", f"--inh-caps={drop}", f"--bounding-set={drop}"] + command


def snapshot(folder):
    out = {}
    for f in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        p = os.path.join(folder, f)
        out[f] = open(p, "rb").read() if os.path.isfile(p) else None
    return out


def main():
    exe, script, bundle, outdir = sys.argv[1:5]
    name = os.path.splitext(os.path.basename(script))[0]
    expects, forbidden, without, replace, counts = [], [], set(), {}, []
    exit_code, stderr_texts, extra, stdout_file = 0, [], [], None
    favourites, many, fav_sql, doc_files, unchanged = [], None, [], {}, False
    photos, photo_files, readonly, want_rows, want_count = [], {}, False, [], None
    for raw in open(script, encoding="utf-8"):
        line = raw.rstrip("\n")
        m = re.match(r"\s*#!\s*(\S+)\s?(.*)$", line)
        if not m:
            continue
        kind, rest = m.group(1), m.group(2)
        if kind == "expect":
            expects.append(("any", rest.strip()))
        elif kind == "expect-begins":
            expects.append(("begins", rest.strip()))
        elif kind == "expect-next":
            expects.append(("next", rest.strip()))
        elif kind == "args":
            here = os.path.dirname(os.path.abspath(script))
            extra.extend(a.replace("{here}", here) for a in rest.split())
        elif kind == "expect-not":
            forbidden.append(re.compile(rest.strip()))
        elif kind == "expect-count":
            n, _, pattern = rest.strip().partition(" ")
            counts.append((int(n), re.compile(pattern)))
        elif kind == "bundle-without":
            for f in rest.split():
                without.update({f, twin(f)})
        elif kind == "bundle-replace":
            f, _, text = rest.partition(" ")
            replace[f] = unescape(text).encode("utf-8")
            without.update({f, twin(f)})
        elif kind == "exit":
            exit_code = int(rest)
        elif kind == "stderr":
            stderr_texts.append(rest.strip())
        elif kind == "stdout":
            stdout_file = rest.strip()
        elif kind == "favourite":
            fields = [f.strip() for f in rest.split("|")]
            if len(fields) != 6:
                sys.exit(f"{script}: a favourite has six fields: {rest}")
            favourites.append(fields)
        elif kind == "favourites-many":
            count, _, picture = rest.strip().partition(" ")
            many = (int(count), picture.strip())
        elif kind == "favourites-sql":
            fav_sql.append(rest.strip())
        elif kind == "documents-file":
            f, _, text = rest.partition(" ")
            doc_files[f] = text.replace("\\r", "\r").replace("\\n", "\n").encode("utf-8")
        elif kind == "documents-unchanged":
            unchanged = True
        elif kind == "photos":
            photos.extend(rest.split())
        elif kind == "photo-file":
            f, _, text = rest.partition(" ")
            # \xNN is that byte; other characters are their UTF-8.
            photo_files[f] = b"".join(bytes([ord(c)]) if ord(c) < 256 else c.encode("utf-8")
                                      for c in unescape(text))
        elif kind == "documents-readonly":
            readonly = True
        elif kind == "expect-favourites":
            want_count = int(rest)
        elif kind == "expect-favourite":
            fields = [f.strip() for f in rest.split("|")]
            if len(fields) != 6:
                sys.exit(f"{script}: a favourite has six fields: {rest}")
            want_rows.append(fields)
        else:
            sys.exit(f"{script}: unknown directive '{kind}'")

    work = tempfile.mkdtemp(prefix=f"zv-e2e-{name}-")
    try:
        use_bundle = bundle
        if without or replace:
            use_bundle = os.path.join(work, "bundle")
            os.mkdir(use_bundle)
            for f in os.listdir(bundle):
                if f not in without:
                    os.symlink(os.path.join(os.path.abspath(bundle), f), os.path.join(use_bundle, f))
            for f, data in replace.items():
                with open(os.path.join(use_bundle, f), "wb") as out:
                    out.write(data)
        documents = os.path.join(work, "documents")
        os.mkdir(documents)
        for f, data in doc_files.items():
            with open(os.path.join(documents, f), "wb") as out:
                out.write(data)
        if favourites or many or fav_sql:
            make_favourites(os.path.join(documents, "favourites.sqlite"), use_bundle, favourites, many, fav_sql)
        documents_before = snapshot(documents)
        shots = os.path.join(outdir, name)
        os.makedirs(shots, exist_ok=True)
        command = [exe, "--headless", "--script", script, "--bundle", use_bundle,
                   "--documents", documents, "--shots", shots] + extra
        if photos or photo_files:
            folder = os.path.join(work, "photos")
            os.mkdir(folder)
            now = 1278255900  # 4 July 2010, 15:05 UTC; one minute older for each file after the first
            for k, f in enumerate(photos):
                shutil.copyfile(os.path.join(bundle, f), os.path.join(folder, f))
                os.utime(os.path.join(folder, f), (now - 60 * k, now - 60 * k))
            for k, (f, data) in enumerate(photo_files.items()):
                with open(os.path.join(folder, f), "wb") as out:
                    out.write(data)
                old = now - 60 * (len(photos) + k)
                os.utime(os.path.join(folder, f), (old, old))
            command += ["--photos", folder]
        if readonly:
            for f in os.listdir(documents):
                os.chmod(os.path.join(documents, f), 0o444)
            os.chmod(documents, 0o555)
            command = without_write_access(command)
        if stdout_file:
            with open(stdout_file, "w") as out:
                run = subprocess.run(command, stdout=out, stderr=subprocess.PIPE, text=True, timeout=120)
            run.stdout = ""
        else:
            run = subprocess.run(command, capture_output=True, text=True, timeout=120)
        documents_after = snapshot(documents)
        rows = favourite_rows(os.path.join(documents, "favourites.sqlite")) if want_rows or want_count is not None else []
    finally:
        if readonly and os.path.isdir(documents):
            os.chmod(documents, 0o755)
        shutil.rmtree(work, ignore_errors=True)

    log = run.stdout.splitlines()
    here = os.path.abspath(use_bundle)
    expects = [(how, want.replace("$BUNDLE", here)) for how, want in expects]
    failures = []
    if unchanged and documents_after != documents_before:
        failures.append(f"the documents folder changed: {sorted(documents_before)} became {sorted(documents_after)}")
    if run.returncode != exit_code:
        failures.append(f"exit status {run.returncode}, expected {exit_code}")
    for text in stderr_texts:
        if text not in run.stderr:
            failures.append(f"standard error lacks: {text}")
    at = 0
    def matches(how, line, want):
        return line.startswith(want) if how == "begins" else line == want

    for how, want in expects:
        if how == "next":
            if at >= len(log) or log[at].strip() != want:
                got = log[at] if at < len(log) else "the end of the log"
                failures.append(f"expected next: {want}; got: {got}")
                break
        else:
            while at < len(log) and not matches(how, log[at].strip(), want):
                at += 1
            if at == len(log):
                failures.append(f"missing (in order): {want}")
                break
        at += 1
    for n, pattern in counts:
        found = sum(1 for line in log if pattern.search(line))
        if found != n:
            failures.append(f"{found} lines match {pattern.pattern}, expected {n}")
    for stream, text in (("standard output", run.stdout), ("standard error", run.stderr)):
        for line in text.split("\n"):
            if CONTROL.search(line):
                failures.append(f"{stream} carries a control byte: {line!r}")
    if want_count is not None and len(rows) != want_count:
        failures.append(f"the favourites file holds {len(rows)} rows, expected {want_count}")
    if want_rows:
        # The rows the script expects are the last ones, in order: those seeded before come first.
        got = rows[len(rows) - len(want_rows):] if len(rows) >= len(want_rows) else []
        if not got:
            failures.append(f"the favourites file holds {len(rows)} rows, expected at least {len(want_rows)}")
        for want, row in zip(want_rows, got):
            failures.extend(check_favourite(want, row))
    for pattern in forbidden:
        for line in log:
            if pattern.search(line):
                failures.append(f"forbidden line: {line}")
    if failures:
        print("\n".join(failures))
        print("--- log ---")
        print(run.stdout)
        print("--- stderr ---")
        print(run.stderr)
        return 1
    print(f"{name}: {len(expects)} expectations met")
    return 0


if __name__ == "__main__":
    sys.exit(main())
