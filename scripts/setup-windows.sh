#!/usr/bin/env bash
# Set-up for the Windows cross build and its tests under Wine: adds the i386
# architecture (32-bit Wine needs it) and installs the packages of
# scripts/apt-packages-windows.txt that are missing. The Linux set-up is
# scripts/setup-deps.sh; this one is only needed for the Windows build.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=apt-install.sh
. "$here/apt-install.sh"

missing_packages "$here/apt-packages-windows.txt"
[ ${#missing[@]} -eq 0 ] && exit 0

find_root setup-windows || exit 1
echo "setup-windows: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
if ! apt_install; then
  echo "setup-windows: apt-get failed" >&2
  exit 1
fi
