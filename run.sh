#!/usr/bin/env bash
# Sets up, builds and runs the app on the demo bundle: in a window where there is a display,
# otherwise as a guided tour on the headless host that writes screenshots.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec ./build/Classes/zarvello --bundle Resources "$@"
fi
shots="$PWD/build/tour"
rm -rf "$shots"
./build/Classes/zarvello --headless --bundle Resources --script tools/tour.zvs --shots "$shots" \
  --documents "$PWD/build/tour-documents" "$@" >"$PWD/build/tour.log"
echo "No display here, so the guided tour ran on the headless host."
echo "Screenshots: $shots/ ($(ls "$shots" | wc -l) pictures); event log: build/tour.log"
