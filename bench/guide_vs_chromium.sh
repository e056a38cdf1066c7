#!/usr/bin/env bash
# Opening the guide's index page to its first screenshot on our headless host, beside headless
# Chromium rendering the same page (Resources/index.html) 320 CSS pixels wide: wall time and peak
# memory over several runs of each, and our share of Chromium's. Target: at most 0.3 of both.
#
#   bench/guide_vs_chromium.sh [RUNS]        (default 5; needs ./build/Classes/zarvello)
#
# Ours is the whole program: start-up, the intro, the main screen, the guide button and the index
# page, with the headless host's virtual clock making every pause free. Each side draws as many
# pixels as the other: ours at scale 1 beside Chromium's 320 x 480 screenshot, and at the app's
# own scale 2 beside Chromium at device scale 2 (640 x 960). Peak memory is /usr/bin/time's
# maximum resident set size: for Chromium that is its largest single process (it runs several),
# so its own total is higher than the figure shown.
#
# Debian's chromium (and GNU time) are installed here when missing, and nowhere else.
set -euo pipefail

cd "$(dirname "$0")/.."
runs=${1:-5}
app=./build/Classes/zarvello
[[ -x $app ]] || { echo "build the app first: $app is missing" >&2; exit 1; }

need=()
command -v chromium >/dev/null || need+=(chromium)
[[ -x /usr/bin/time ]] || need+=(time)
if ((${#need[@]})); then
    apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
page="file://$PWD/Resources/index.html"

cat >"$work/guide.zvs" <<'EOF'
tap 150 328
wait 1.5
tap 240 435
wait 1.2
shot guide.png
EOF

chromium_flags=(--headless --disable-gpu --disable-background-networking --disable-component-update
                --disable-sync --no-first-run --hide-scrollbars --window-size=320,480)
[[ $(id -u) == 0 ]] && chromium_flags+=(--no-sandbox)

# Runs the command once: prints "seconds kilobytes" (wall time, peak resident set).
measure() {
    local start end
    start=$(date +%s%N)
    /usr/bin/time -v -o "$work/time.txt" "$@" >"$work/out.txt" 2>&1 || { cat "$work/out.txt" >&2; return 1; }
    end=$(date +%s%N)
    local kb
    kb=$(awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$work/time.txt")
    echo "$(( (end - start) / 1000000 )) $kb"
}

ours() {
    rm -rf "$work/shots"
    measure "$app" --headless --bundle Resources --scale "$1" --script "$work/guide.zvs" --shots "$work/shots"
    [[ -s $work/shots/guide.png ]] || { echo "no screenshot from our host" >&2; return 1; }
}

theirs() {
    local profile
    profile=$(mktemp -d "$work/profile.XXXX")
    rm -f "$work/chromium.png"
    measure chromium "${chromium_flags[@]}" --force-device-scale-factor="$1" --user-data-dir="$profile" \
        --screenshot="$work/chromium.png" "$page"
    [[ -s $work/chromium.png ]] || { echo "no screenshot from chromium" >&2; return 1; }
}

# The median of the numbers on standard input.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

theirs 1 >/dev/null  # a first run fills the disk cache for both
ours 2 >/dev/null
for kind in ours1 chromium1 ours2 chromium2; do
    : >"$work/$kind.txt"
    for ((i = 0; i < runs; ++i)); do
        case $kind in
            ours*) ours "${kind#ours}" ;;
            chromium*) theirs "${kind#chromium}" ;;
        esac >>"$work/$kind.txt"
    done
done

ms() { cut -d' ' -f1 "$work/$1.txt" | median; }
mb() { cut -d' ' -f2 "$work/$1.txt" | median | awk '{ printf "%.1f", $1 / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

version=$(chromium --version 2>/dev/null | awk '{print $2}')
echo "Opening the guide's index page to its first screenshot, median of $runs runs (Chromium $version)"
echo
echo "| pixels | ours: wall time | ours: peak memory | Chromium: wall time | Chromium: peak memory | time ratio | memory ratio |"
echo "|---|---|---|---|---|---|---|"
for scale in 1 2; do
    o_ms=$(ms "ours$scale") o_mb=$(mb "ours$scale") c_ms=$(ms "chromium$scale") c_mb=$(mb "chromium$scale")
    echo "| $((320 * scale)) × $((480 * scale)) (scale $scale) | $o_ms ms | $o_mb MB | $c_ms ms | $c_mb MB |" \
         "$(ratio "$o_ms" "$c_ms") | $(ratio "$o_mb" "$c_mb") |"
done
