#!/usr/bin/env bash
# Installs what the build, the app and the tests need (Debian 12), then builds.
#   ./setup.sh          packages + build
#   ./setup.sh --tools  also the packages of the bundle's art generators
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  g++ cmake ninja-build pkg-config python3
  libsdl2-dev libcairo2-dev libpango1.0-dev libturbojpeg0-dev libpng-dev libspng-dev libsqlite3-dev libgps-dev libv4l-dev liblitehtml-dev
  libgtest-dev libgmock-dev libbenchmark-dev sqlite3 libjpeg-turbo-progs
  libjpeg62-turbo-dev libexif-dev
  zlib1g-dev libdeflate-dev
  fonts-dejavu-core fontconfig xdg-utils python3-pil xvfb
  python3-xlib
  gpsd gpsd-clients
  python3-cairo python3-numpy desktop-file-utils appstream
  python3-gdal python3-gi python3-gi-cairo gir1.2-pango-1.0 osmium-tool libzip-dev
  fonts-dejavu-extra fonts-droid-fallback libgeoclue-2-dev python3-dbusmock dbus x11-apps libx11-dev
  clang-14 libclang-rt-14-dev llvm-14 nlohmann-json3-dev
  libfribidi-dev
)
if [[ "${1:-}" == "--tools" ]]; then
  packages+=(python3-cairo python3-numpy python3-pil sqlite3 fonts-urw-base35)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Debian's own interpreter, which has the packages installed above.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build build -j"$(nproc)"
