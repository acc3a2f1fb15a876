#!/usr/bin/env bash
# Installs the Debian packages KorvEX needs to build, run and test, when missing.
set -euo pipefail

pkgs=(build-essential cmake pkg-config pci.ids usb.ids
      libsdl2-dev libx11-dev libxcursor-dev libfreetype-dev libfontconfig1-dev libpng-dev
      libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
      fonts-dejavu-core fonts-liberation2
      xvfb xauth)
[ "${1:-}" = "--test" ] && pkgs+=(procps x11-utils xdotool file desktop-file-utils appstream openbox lintian)
# the raster benchmark's peer (platform/bench/raster_vs_peers.sh): x11perf and its 8x13 font
[ "${1:-}" = "--bench" ] && pkgs+=(x11-apps xfonts-base)
# the disk figures' peers (bench/perf/disk_vs_fio.sh)
[ "${1:-}" = "--bench" ] && pkgs+=(fio ioping)
# the fuzz targets (scripts/fuzz.sh): clang and its libFuzzer and sanitizer runtimes
[ "${1:-}" = "--fuzz" ] && pkgs+=(clang libclang-rt-14-dev)

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
