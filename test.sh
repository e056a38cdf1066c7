#!/usr/bin/env bash
# Sets up, builds and runs every test: unit tests and end-to-end scripts through CTest, then the same
# suite again built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan, clang), where
# every fuzz target also runs a few seconds over its seeds (label "fuzz").
#   ./test.sh                  everything, as CI runs it
#   ./test.sh -R Web           CTest's own arguments, given to both trees
#   ZV_SANITIZERS=0 ./test.sh  the normal tree only
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
if [[ "${ZV_SANITIZERS:-1}" == 0 ]]; then
  (cd build && ctest --output-on-failure -j"$(nproc)" "$@")
  exit
fi
# Random input in the window runs in the sanitizer tree only, where it also catches what goes wrong
# in memory.
(cd build && ctest --output-on-failure -j"$(nproc)" -E '^window\.random_input$' "$@")
# -O1 and line tables only: what the sanitizers need for their reports, at less build time.
cmake -S . -B build-asan -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
      -DZV_BUILD_FUZZ=ON -DZV_BUILD_BENCH=OFF -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build build-asan -j"$(nproc)"
# The soak and the hostile bundles measure memory and time, which the sanitizers inflate several
# times over; the bundle, site, install and layer checks test the authors' Python tools, the install
# and the headers, which the sanitizers do not see into; the kill test proves what SQLite keeps, not
# memory. They run in the normal tree only.
(cd build-asan && ctest --output-on-failure -j"$(nproc)" \
   -E '^(soak|hostile|bundle|site|install|layers)\.|^favourites\.crash_safety$' "$@")
