#!/usr/bin/env bash
# The machine's set-up: installs the Debian packages of scripts/apt-packages.txt
# that are missing, through apt-get. Needs root (or sudo) only when something
# is missing.
#   scripts/setup-deps.sh           install what is missing
#   scripts/setup-deps.sh --check   only print the missing packages (exit 1 if any)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=apt-install.sh
. "$here/apt-install.sh"

missing_packages "$here/apt-packages.txt"
if [ "${1:-}" = "--check" ]; then
  [ ${#missing[@]} -eq 0 ] && exit 0
  echo "${missing[*]}"
  exit 1
fi
[ ${#missing[@]} -eq 0 ] && exit 0

if ! find_root setup-deps; then
  echo "setup-deps: as root, run: apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
echo "setup-deps: installing ${missing[*]}"
if ! apt_install; then
  echo "setup-deps: apt-get failed; nothing else was changed" >&2
  exit 1
fi
