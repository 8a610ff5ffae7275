#!/usr/bin/env bash
# Used by scripts/run.sh and scripts/test.sh: when Debian packages of
# scripts/apt-packages.txt are missing, says which, then sets the machine up
# with scripts/setup-deps.sh. At a terminal it asks first; without one (CI, a
# script) it goes ahead. ZENDRIK_SETUP=no never installs: it only says what
# is missing and how to install it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
who="${1:-setup}"

missing=$("$here/setup-deps.sh" --check) && exit 0
echo "$who: this machine lacks Debian packages the saver needs: $missing" >&2
if [ "${ZENDRIK_SETUP:-}" = "no" ]; then
  echo "$who: install them with scripts/setup-deps.sh (as root)" >&2
  exit 1
fi
if [ -t 0 ] && [ -t 2 ]; then
  read -r -p "$who: install them now with scripts/setup-deps.sh (apt-get)? [Y/n] " answer
  case "$answer" in
    ""|y|Y|yes|YES) ;;
    *) echo "$who: nothing installed; scripts/setup-deps.sh installs them" >&2; exit 1 ;;
  esac
else
  echo "$who: setting this machine up with scripts/setup-deps.sh (ZENDRIK_SETUP=no only reports)" >&2
fi
"$here/setup-deps.sh"
