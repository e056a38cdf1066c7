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
  #! bundle-replace NAME TEXT  ... with NAME's content replaced by TEXT (\\r and \\n understood)
  #! exit N                expected exit status (default 0)
  #! stderr TEXT           standard error contains TEXT
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile


def twin(name):
    stem, dot, ext = name.rpartition(".")
    return f"{stem}@2x.{ext}" if dot else name + "@2x"


def main():
    exe, script, bundle, outdir = sys.argv[1:5]
    name = os.path.splitext(os.path.basename(script))[0]
    expects, forbidden, without, replace, counts = [], [], set(), {}, []
    exit_code, stderr_texts, extra = 0, [], []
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
            replace[f] = text.replace("\\r", "\r").replace("\\n", "\n").encode("utf-8")
            without.update({f, twin(f)})
        elif kind == "exit":
            exit_code = int(rest)
        elif kind == "stderr":
            stderr_texts.append(rest.strip())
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
        shots = os.path.join(outdir, name)
        os.makedirs(shots, exist_ok=True)
        run = subprocess.run(
            [exe, "--headless", "--script", script, "--bundle", use_bundle,
             "--documents", os.path.join(work, "documents"), "--shots", shots] + extra,
            capture_output=True, text=True, timeout=120)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    log = run.stdout.splitlines()
    failures = []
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
