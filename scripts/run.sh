#!/usr/bin/env bash
# Builds KorvEX and starts it. Arguments go to the program (e.g. /ERR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${KORVEX_PRESENTER:-}" ]; then
  echo "No display found: KorvEX runs without a window (try: xvfb-run -a bash scripts/run.sh)." >&2
fi
exec "$root/build/korvex" "$@"
