#!/usr/bin/env bash
# The platform's layers: nothing below the host includes a host header, and the
# platform includes nothing of the program. Prints each offending include.
set -u
root="${1:?source root}"
cd "$root" || exit 2
status=0
below_host=$(grep -rnE '#include[[:space:]]*"host/' platform/dos platform/gpi platform/pm platform/prf 2>/dev/null)
if [ -n "$below_host" ]; then
  echo "A layer below the host includes a host header:"; echo "$below_host"; status=1
fi
program=$(grep -rnE '#include[[:space:]]*"(shell|sysquery|explain|bench|resources)/' platform 2>/dev/null)
if [ -n "$program" ]; then
  echo "The platform includes a header of the program:"; echo "$program"; status=1
fi
exit $status
