#!/usr/bin/env bash
# Sets up, builds and runs every test: unit tests and end-to-end scripts through CTest.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cd build
ctest --output-on-failure -j"$(nproc)" "$@"
