#!/usr/bin/env bash
# install_test.sh BUILD_DIR: installs the build into a temporary prefix and
# runs the installed korvex-report, which runs the korvex installed beside it.
set -euo pipefail
build="$1"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/korvex-report-install-XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
report="$prefix/bin/korvex-report"
[ -x "$report" ] || fail "bin/korvex-report is not installed"
page="$prefix/share/man/man1/korvex-report.1.gz"
[ -f "$page" ] || fail "no man page for korvex-report"
# the man page renders without a warning (as lintian checks it)
warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "man page warnings: $warnings"

work="$prefix/work"
mkdir -p "$work/config"
(cd "$work" && KORVEX_CONFIG_DIR="$work/config" "$report" >"$prefix/report.txt" 2>"$prefix/report.err") ||
  { cat "$prefix/report.err"; fail "the installed korvex-report failed"; }
grep -q "^korvex-report: starting $prefix/bin/korvex\$" "$prefix/report.err" ||
  { cat "$prefix/report.err"; fail "it did not run the korvex beside it"; }
blocks="$(grep -c '^==========================================================================================$' "$prefix/report.txt")"
[ "$blocks" = 14 ] || fail "$blocks blocks instead of 14"
echo "korvex-report installed and run in $prefix"
