#!/usr/bin/env bash
# Set-up for the Windows cross build and its tests under Wine: adds the i386
# architecture (32-bit Wine needs it) and installs the packages of
# scripts/apt-packages-windows.txt that are missing. The Linux set-up is
# scripts/setup-deps.sh; this one is only needed for the Windows build.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

missing=()
while read -r pkg; do
  if ! dpkg -s "$pkg" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$pkg")
  fi
done < <(sed 's/#.*//' "$here/apt-packages-windows.txt" | tr -s ' \t' '\n\n' | sed '/^$/d')
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
  else
    echo "setup-windows: these packages are missing and we are not root: ${missing[*]}" >&2
    exit 1
  fi
fi
echo "setup-windows: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { $sudo apt-get update -qq && \
       $sudo apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"; } \
     < /dev/null > "$log" 2>&1; then
  cat "$log" >&2
  echo "setup-windows: apt-get failed" >&2
  exit 1
fi
