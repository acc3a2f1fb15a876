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

for f in bin/korvex bin/korvex_nod bin/korvex-traceview bin/korvex-drive libexec/korvex/korvex-rmview \
         libexec/korvex/korvex-desktop; do
  [ -x "$prefix/$f" ] || fail "$f is not installed"
done
for page in korvex korvex_nod korvex-traceview korvex-drive korvex-rmview; do
  [ -f "$prefix/share/man/man1/$page.1.gz" ] || fail "no manual page for $page"
done
[ ! -e "$prefix/bin/korvex-rmview" ] || fail "the helper korvex-rmview is in bin"
[ -f "$prefix/share/doc/korvex/copyright" ] || fail "no copyright file"
desktop="$prefix/share/applications/org.korvex.korvex.desktop"
metainfo="$prefix/share/metainfo/org.korvex.korvex.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$metainfo" ] || fail "no metadata"
grep -qx "Exec=$prefix/libexec/korvex/korvex-desktop" "$desktop" || fail "the desktop entry's Exec: $(grep ^Exec "$desktop")"
for size in 16 22 24 32 48; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/korvex.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  file "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "$icon: $(file -b "$icon")"
done
svg="$prefix/share/icons/hicolor/scalable/apps/korvex.svg"
file "$svg" | grep -q "SVG Scalable Vector Graphics image" || fail "no scalable icon: $(file -b "$svg" 2>&1)"

# The installed program shows its first page.
work="$prefix/work"
mkdir -p "$work"
"$drive" --presenter headless --workdir "$work" --env "KORVEX_CONFIG_DIR=$work" \
  -e 'expect-window "KorvEX 1.31" 20000' -e 'wait-idle 20000' -e 'expect-window KorvEX 5000' \
  -- "$prefix/bin/korvex" >"$prefix/drive.log" 2>&1 || { cat "$prefix/drive.log"; fail "the installed korvex did not start"; }

# Started from the desktop menu: the logs go to the state directory, not $HOME.
home="$prefix/home"
mkdir -p "$home"
"$drive" --presenter headless --env "HOME=$home" --env "KORVEX_CONFIG_DIR=$work" --env XDG_STATE_HOME= \
  -e 'expect-window "KorvEX 1.31" 20000' -e 'wait-idle 20000' \
  -- "$prefix/libexec/korvex/korvex-desktop" >"$prefix/drive.log" 2>&1 || { cat "$prefix/drive.log"; fail "the desktop start did not start"; }
[ -f "$home/.local/state/korvex/KorvEx.log" ] || fail "no KorvEx.log in ~/.local/state/korvex"
[ ! -e "$home/KorvEx.log" ] || fail "KorvEx.log in \$HOME"
state="$prefix/state"
"$drive" --presenter headless --env "HOME=$home" --env "KORVEX_CONFIG_DIR=$work" --env "XDG_STATE_HOME=$state" \
  -e 'expect-window "KorvEX 1.31" 20000' -e 'wait-idle 20000' \
  -- "$prefix/libexec/korvex/korvex-desktop" >"$prefix/drive.log" 2>&1 || { cat "$prefix/drive.log"; fail "the desktop start did not start"; }
[ -f "$state/korvex/KorvEx.log" ] || fail "no KorvEx.log in \$XDG_STATE_HOME/korvex"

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
