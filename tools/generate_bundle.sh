#!/bin/bash
# Regenerates the whole site bundle (art, photographs, plan, texts, guide pages, sounds, favourites
# template) into Resources/ or the folder given. Deterministic: fixed seeds, no timestamps.
set -euo pipefail

TOOLS="$(cd "$(dirname "$0")" && pwd)"
OUT="$(realpath -m "${1:-$TOOLS/../Resources}")"
# Debian's interpreter: python3-cairo, python3-numpy and python3-pil live there, not in a pyenv one
PY=/usr/bin/python3

for family in "P052" "DejaVu Sans" "DejaVu Serif"; do
    if ! fc-list : family | grep -qx "$family\(,.*\)\?"; then
        echo "font '$family' missing: apt-get install fonts-urw-base35 fonts-dejavu-core" >&2
        exit 1
    fi
done

mkdir -p "$OUT"
cd "$TOOLS"
export PYTHONPATH="$TOOLS" PYTHONDONTWRITEBYTECODE=1

pids=()
names=()
run() {
    "$PY" -m "$1" "$OUT" &
    pids+=($!)
    names+=("$1")
}

run art.photos      # gallery photographs, guide pictures, images.txt
run art.intro       # screen.jpg
run art.emblem      # gl_1.png .. gl_50.png
run art.buttons     # every *_btn1/2.png, Agreebtn, googlebtn, satillitebtn
run art.frames      # frame images, pattern backgrounds, gallery caption, list row, guide crest
run art.plan        # layout.png
run content.texts   # Description.txt, COORD.txt
run content.pages   # index.html and the pages it links to
run content.template  # favourites.sqlite
run sound.sounds    # 2.wav, click_off.wav, button-47.wav, page-flip-7.wav

failed=0
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        echo "generator ${names[$i]} failed" >&2
        failed=1
    fi
done
[ "$failed" -eq 0 ] || exit 1

echo "bundle written to $OUT: $(find "$OUT" -maxdepth 1 -type f | wc -l) files, $(du -sh "$OUT" | cut -f1)"
