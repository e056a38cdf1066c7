#!/usr/bin/env bash
# The long run: each fuzz target (all, or those named) for SECONDS, JOBS at a time, in the
# sanitizer tree that ./test.sh builds. New inputs gather in build-asan/fuzz/found/<target>,
# failing ones in build-asan/fuzz/artifacts/<target>, and each target's figures in
# build-asan/fuzz/logs/<target>.log (the last lines: executions, speed, memory).
#   fuzz/run.sh [SECONDS [JOBS]] [TARGET...]     e.g. fuzz/run.sh 600 4 web_fuzz mbtiles_fuzz tiles_fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
jobs=${2:-2}
shift $(($# > 2 ? 2 : $#))
tree=build-asan/fuzz
if [[ ! -d $tree ]]; then
  echo "no sanitizer tree: run ./test.sh first (or configure build-asan as it does)" >&2
  exit 2
fi
# tiles_fuzz is a Python program, no build target.
build=()
for t in "$@"; do [[ $t == tiles_fuzz ]] || build+=("$t"); done
if (($# == 0 || ${#build[@]} > 0)); then cmake --build build-asan --target "${build[@]:-all}" >/dev/null; fi
targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
  targets+=(tiles_fuzz)
fi
mkdir -p "$tree/logs"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
run() {
  local t=$1 extra=()
  [[ $t == web_fuzz ]] && extra=(-dict=fuzz/web.dict -max_len=20000 -detect_leaks=0)  # as fuzz/CMakeLists.txt says
  mkdir -p "$tree/found/$t" "$tree/artifacts/$t"
  if [[ $t == tiles_fuzz ]]; then
    # The site tool's tile maker: Python, its own fuzzer (fuzz/tiles_fuzz.py), no sanitizers.
    if /usr/bin/python3 fuzz/tiles_fuzz.py --seconds "$seconds" --found "$tree/found/$t" --artifacts "$tree/artifacts/$t" \
         "fuzz/corpus/$t" "$tree/found/$t" >"$tree/logs/$t.log" 2>&1; then
      echo "$t: $(grep -o '^tiles_fuzz: [0-9]* inputs' "$tree/logs/$t.log" | awk '{print $2}') executions, nothing found"
    else
      echo "$t: FOUND something, see $tree/logs/$t.log and $tree/artifacts/$t/"
    fi
    return
  fi
  if "$tree/$t" "$tree/found/$t" "fuzz/corpus/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$tree/artifacts/$t/" "${extra[@]}" >"$tree/logs/$t.log" 2>&1; then
    echo "$t: $(grep -m1 number_of_executed_units "$tree/logs/$t.log" | awk '{print $2}') executions, nothing found"
  else
    echo "$t: FOUND something, see $tree/logs/$t.log and $tree/artifacts/$t/"
  fi
}
export -f run
export tree seconds
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run {}'
