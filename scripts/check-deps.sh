#!/usr/bin/env bash
# Checks that this machine has everything scripts/needs.txt lists, and that
# the set-up would install each package named there. Prints every missing
# piece with the Debian package that brings it, and exits 1 if any is missing.
#   scripts/check-deps.sh          the check
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)" || exit 1
for list in needs.txt apt-packages.txt; do
  [ -r "$here/$list" ] || { echo "check-deps: cannot read $here/$list" >&2; exit 1; }
done

listed=" $(sed 's/#.*//' "$here/apt-packages.txt" | tr -s ' \t\n' '   ') "
problems=()
packages=()
while read -r kind what pkg _; do
  [ -z "${kind:-}" ] && continue
  case "$listed" in *" $pkg "*) ;; *)
    problems+=("the package $pkg (it brings $what) is missing from scripts/apt-packages.txt, so the set-up would never install it: add it there") ;;
  esac
  case "$kind" in
    command) command -v "$what" > /dev/null 2>&1 && continue ;;
    pkgconfig) command -v pkg-config > /dev/null 2>&1 && pkg-config --exists "$what" && continue ;;
    file) [ -e "$what" ] && continue ;;
    *) problems+=("scripts/needs.txt: unknown kind '$kind'"); continue ;;
  esac
  problems+=("missing: $what ($kind) - it comes with the Debian package $pkg")
  packages+=("$pkg")
done < <(sed 's/#.*//' "$here/needs.txt")

[ ${#problems[@]} -eq 0 ] && exit 0
printf 'check-deps: %s\n' "${problems[@]}" >&2
if [ ${#packages[@]} -gt 0 ]; then
  unique=$(printf '%s\n' "${packages[@]}" | sort -u | tr '\n' ' ')
  echo "check-deps: install them with scripts/setup-deps.sh (or: apt-get install --no-install-recommends ${unique% })" >&2
fi
exit 1
