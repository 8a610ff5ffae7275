# shellcheck shell=bash
# The package steps the set-up scripts share (scripts/setup-deps.sh and
# scripts/setup-windows.sh source this file; it is not run on its own).

# missing_packages LIST: sets the array `missing` to the packages named in the
# file LIST (blank-separated, `#` starts a comment) that dpkg does not have
# installed.
missing_packages() {
  missing=()
  local pkg
  while read -r pkg; do
    if ! dpkg -s "$pkg" 2>/dev/null | grep -q '^Status: install ok installed'; then
      missing+=("$pkg")
    fi
  done < <(sed 's/#.*//' "$1" | tr -s ' \t' '\n\n' | sed '/^$/d')
}

# find_root WHO: sets `sudo` to what runs a command as root ("" when we are
# root already). Without root and without sudo it says, as WHO, which
# packages are missing and returns 1.
find_root() {
  sudo=""
  [ "$(id -u)" -eq 0 ] && return 0
  if command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
    return 0
  fi
  echo "$1: these packages are missing and we are not root: ${missing[*]}" >&2
  return 1
}

# apt_install: installs the packages of `missing` through apt-get, quietly;
# when apt-get fails, shows its output and returns 1.
apt_install() {
  export DEBIAN_FRONTEND=noninteractive
  apt_log=$(mktemp)
  trap 'rm -f "$apt_log"' EXIT
  if ! { $sudo apt-get update -qq && \
         $sudo apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"; } \
       < /dev/null > "$apt_log" 2>&1; then
    cat "$apt_log" >&2
    return 1
  fi
}
