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
(cd build && ctest --output-on-failure -j"$(nproc)" "$@")
if [[ "${ZV_SANITIZERS:-1}" != 0 ]]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZV_BUILD_FUZZ=ON -DZV_BUILD_BENCH=OFF -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
  cmake --build build-asan -j"$(nproc)"
  # The soak and the hostile bundles measure memory and time, which the sanitizers inflate several
  # times over: they run in the normal tree only.
  (cd build-asan && ctest --output-on-failure -j"$(nproc)" -E '^(soak|hostile)\.' "$@")
fi
