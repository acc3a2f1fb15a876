#!/usr/bin/env bash
# The platform's floors on the sources: each floor includes only its own
# headers, those of the floors it stands on (directly or further down) and the
# API (platform/include/os2); the platform includes nothing of the program.
# FLOORS is floors.txt from the build ("dir: the dirs it stands on", written
# by cmake/floors.cmake). Tests are held by their links instead (each links
# its floor and what its tests/CMakeLists.txt adds). Prints each offence.
set -u
root="${1:?source root}"
floors="${2:?floors.txt of the build}"
cd "$root" || exit 2
status=0

declare -A on
order=()
while IFS= read -r line; do
  case "$line" in '#'* | '') continue ;; esac
  dir="${line%%:*}"
  on[$dir]="${line#*:}"
  order+=("$dir")
done <"$floors"
if [ ${#order[@]} -eq 0 ]; then
  echo "No floors in $floors"; exit 2
fi

# below DIR: the floors DIR stands on, directly or further down.
below() {
  local todo=(${on[$1]}) seen=" " d
  while [ ${#todo[@]} -gt 0 ]; do
    d="${todo[0]}"; todo=("${todo[@]:1}")
    case "$seen" in *" $d "*) continue ;; esac
    seen+="$d "
    todo+=(${on[$d]})
  done
  echo "$seen"
}

names=$(IFS='|'; echo "${order[*]}")
for dir in "${order[@]}"; do
  allowed=" $dir $(below "$dir") "
  while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    target=$(sed -E "s/.*#include[[:space:]]*[\"<]($names)\/.*/\1/" <<<"$hit")
    case "$allowed" in *" $target "*) ;; *)
      echo "floor $dir includes $target, which it does not stand on: $hit"; status=1 ;;
    esac
  done < <(grep -rnE "#include[[:space:]]*[\"<]($names)/" "platform/$dir" --include='*.h' \
             --include='*.cpp' --exclude-dir=tests 2>/dev/null)
done

# A path that climbs out of its folder hides which floor it reaches.
climbs=$(grep -rnE '#include[[:space:]]*["<][^">]*\.\./' platform 2>/dev/null)
if [ -n "$climbs" ]; then
  echo "An include climbs out of its folder:"; echo "$climbs"; status=1
fi

for d in platform/*/; do
  d="${d#platform/}"; d="${d%/}"
  # The API, and the benchmarks, which stand on the whole platform as its tests do.
  case "$d" in include | bench) continue ;; esac
  if [ -z "${on[$d]+set}" ]; then
    echo "platform/$d is no floor (cmake/floors.cmake)"; status=1
  fi
done

program=$(grep -rnE '#include[[:space:]]*["<](base|shell|sysquery|explain|bench|resources)/' platform 2>/dev/null)
if [ -n "$program" ]; then
  echo "The platform includes a header of the program:"; echo "$program"; status=1
fi
exit $status
