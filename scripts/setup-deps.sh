#!/usr/bin/env bash
# The machine's set-up: installs the Debian packages of scripts/apt-packages.txt
# that are missing, through apt-get. Needs root (or sudo) only when something
# is missing.
#   scripts/setup-deps.sh           install what is missing
#   scripts/setup-deps.sh --check   only print the missing packages (exit 1 if any)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

missing=()
while read -r pkg; do
  if ! dpkg -s "$pkg" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$pkg")
  fi
done < <(sed 's/#.*//' "$here/apt-packages.txt" | tr -s ' \t' '\n\n' | sed '/^$/d')

if [ "${1:-}" = "--check" ]; then
  [ ${#missing[@]} -eq 0 ] && exit 0
  echo "${missing[*]}"
  exit 1
fi
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
  else
    echo "setup-deps: these packages are missing and we are not root: ${missing[*]}" >&2
    echo "setup-deps: as root, run: apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
fi
echo "setup-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { $sudo apt-get update -qq && \
       $sudo apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"; } \
     < /dev/null > "$log" 2>&1; then
  cat "$log" >&2
  echo "setup-deps: apt-get failed; nothing else was changed" >&2
  exit 1
fi
