#!/usr/bin/env bash
# deb_test.sh BUILD_DIR: builds the .deb, checks it with lintian (no error,
# no warning), installs it, runs its programs from the installed paths and
# removes it again. Needs root (dpkg) and lintian, xvfb-run for the window.
set -euo pipefail
build="$(cd "$1" && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "installing the package needs root"
command -v lintian >/dev/null || fail "lintian is missing (scripts/deps.sh --test)"

(cd "$build" && cpack >/dev/null)
deb="$build/korvex_1.31_amd64.deb"
[ -f "$deb" ] || fail "no $deb"
report="$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)"
echo "lintian: ${report:-clean}"
if grep -E '^(E|W): ' <<<"$report"; then fail "lintian found errors or warnings"; fi

dpkg -i "$deb" >/dev/null
trap 'dpkg -r korvex >/dev/null 2>&1 || true' EXIT
for f in /usr/bin/korvex /usr/bin/korvex_nod /usr/bin/korvex-drive /usr/bin/korvex-traceview /usr/bin/korvex-report \
         /usr/libexec/korvex/korvex-rmview /usr/libexec/korvex/korvex-desktop; do
  [ -x "$f" ] || fail "$f is not installed"
done
work="$(mktemp -d)"
trap 'rm -rf "$work"; dpkg -r korvex >/dev/null 2>&1 || true' EXIT
# The programs answer where they can (in a directory of their own: without
# --help korvex starts, headless, and writes its log there).
for p in /usr/bin/korvex /usr/bin/korvex_nod /usr/bin/korvex-drive /usr/bin/korvex-traceview /usr/bin/korvex-report \
         /usr/libexec/korvex/korvex-rmview; do
  out="$(cd "$work" && KORVEX_CONFIG_DIR="$work" KORVEX_PRESENTER=headless timeout 5 "$p" --help </dev/null 2>&1 | head -3 || true)"
  echo "$p --help: ${out%%$'\n'*}"
done
/usr/libexec/korvex/korvex-rmview /IRQ | grep -q . || fail "korvex-rmview printed nothing"
man -w korvex >/dev/null 2>&1 || [ -f /usr/share/man/man1/korvex.1.gz ] || fail "no manual page"

# The installed program, headless: its Hardware page runs the installed report helper.
/usr/bin/korvex-drive --presenter headless --workdir "$work" --env "KORVEX_CONFIG_DIR=$work" \
  -e 'expect-window "KorvEX 1.31" 20000' -e 'wait-idle 20000' -e 'click-text ~Hardware' \
  -e 'wait-idle 20000' -e 'rows 9001' -- /usr/bin/korvex >"$work/drive.log" 2>&1 \
  || { cat "$work/drive.log"; fail "the installed korvex"; }
# The report's first run (" /HW ") starts with its title.
rows="$(sed -n '/^> rows 9001/,$p' "$work/drive.log" | grep -c '^Hardware devices$' || true)"
[ "$rows" -gt 0 ] || { cat "$work/drive.log"; fail "the Hardware page is empty: the helper was not found"; }
echo "Hardware page: $rows rows"

# The installed report runs the installed program and prints every list page.
(cd "$work" && KORVEX_CONFIG_DIR="$work" /usr/bin/korvex-report --json >"$work/report.json" 2>"$work/report.err") ||
  { cat "$work/report.err"; fail "the installed korvex-report failed"; }
grep -q '"Processes"' "$work/report.json" || fail "the report has no Processes page"
echo "korvex-report: $(wc -c <"$work/report.json") bytes of JSON"
# ... and in a window on an X server.
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/korvex-drive --presenter integrated \
    --workdir "$work" --env "KORVEX_CONFIG_DIR=$work" \
    -e 'expect-window "KorvEX 1.31" 20000' -e 'wait-idle 20000' \
    -e "screenshot-window $work/installed.png" -- /usr/bin/korvex >"$work/drive.log" 2>&1 \
    || { cat "$work/drive.log"; fail "the installed korvex in a window"; }
  [ -s "$work/installed.png" ] || fail "no screenshot of the installed window"
  cp "$work/installed.png" "$build/installed-window.png"
fi

dpkg -r korvex >/dev/null
for f in /usr/bin/korvex /usr/libexec/korvex/korvex-rmview /usr/share/applications/org.korvex.korvex.desktop; do
  [ ! -e "$f" ] || fail "$f is still there after the removal"
done
echo "the package installs, runs and goes cleanly"
