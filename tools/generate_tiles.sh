#!/bin/bash
# Regenerates the demo map tiles (tiles/standard.mbtiles and tiles/hybrid.mbtiles) or writes them
# to the folder given. Deterministic: the same files on every run. Takes about two minutes.
set -euo pipefail

TOOLS="$(cd "$(dirname "$0")" && pwd)"
OUT="$(realpath -m "${1:-$TOOLS/../tiles}")"
PY=/usr/bin/python3

for family in "DejaVu Sans" "DejaVu Serif"; do
    if ! fc-list : family | grep -qx "$family\(,.*\)\?"; then
        echo "font '$family' missing: apt-get install fonts-dejavu-core" >&2
        exit 1
    fi
done

cd "$TOOLS"
PYTHONPATH="$TOOLS" PYTHONDONTWRITEBYTECODE=1 "$PY" -m tiles.generate "$OUT"
