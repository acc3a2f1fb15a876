#!/usr/bin/env bash
# install_test.sh BUILD_DIR KORVEX_DRIVE: installs the build into a temporary
# prefix and checks what it put there.
set -euo pipefail
build="$1"
drive="$2"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/korvex-install-XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/korvex bin/korvex_nod bin/korvex-traceview bin/korvex-rmview; do
  [ -x "$prefix/$f" ] || fail "$f is not installed"
done
desktop="$prefix/share/applications/org.korvex.KorvEX.desktop"
metainfo="$prefix/share/metainfo/org.korvex.KorvEX.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$metainfo" ] || fail "no metadata"
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/korvex.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  file "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "$icon: $(file -b "$icon")"
done

# The installed program shows its first page.
work="$prefix/work"
mkdir -p "$work"
"$drive" --presenter headless --workdir "$work" --env "KORVEX_CONFIG_DIR=$work" \
  -e 'expect-window "KorvEX 1.31" 20000' -e 'wait-idle 20000' -e 'expect-window KorvEX 5000' \
  -- "$prefix/bin/korvex" >"$prefix/drive.log" 2>&1 || { cat "$prefix/drive.log"; fail "the installed korvex did not start"; }

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
else
  fail "desktop-file-validate is missing (desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate"
else
  echo "appstreamcli is not installed: the metadata is not validated"
fi
echo "installed and checked in $prefix"
