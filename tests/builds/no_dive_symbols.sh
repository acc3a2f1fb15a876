#!/usr/bin/env bash
# korvex_nod links no DIVE code: none of the DIVE page's, its module's or the
# platform's DIVE symbols is in its symbol table, while korvex has each kind.
set -u
nod="${1:?korvex_nod}"
full="${2:?korvex}"
patterns=(
  '\bDive(QueryCaps|Open|AcquireFrameBuffer|DeacquireFrameBuffer|Close)\b'  # the platform's DIVE
  'os2::dive::'                                                             # its insides
  '\bzel_dive_|\bdive_(RunWindow|CloseWindow|window_proc|result)\b'         # the module
  '\bpaint_(videobw|ms12|rot|tilt)\b|\bbCheckVideoMemory\b'
  '\b(wpPage17|Page17Function|bThread17Running|hwndPage17)\b'               # the page
)
symbols() { nm -C "$1" 2>/dev/null | awk '{ $1 = ""; $2 = ""; print }'; }
nodSymbols="$(symbols "$nod")"
fullSymbols="$(symbols "$full")"
[ -n "$nodSymbols" ] || { echo "no symbol table in $nod"; exit 1; }
status=0
for p in "${patterns[@]}"; do
  if ! grep -qE "$p" <<<"$fullSymbols"; then
    echo "korvex has no symbol matching $p: the check would see nothing"; status=1
  fi
  found="$(grep -E "$p" <<<"$nodSymbols")"
  if [ -n "$found" ]; then
    echo "korvex_nod links DIVE code ($p):"; echo "$found"; status=1
  fi
done
exit $status
