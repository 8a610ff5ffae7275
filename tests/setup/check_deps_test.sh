#!/usr/bin/env bash
# The set-up's own checks, as a new user meets them: a package dropped from
# the install list and a tool that is not on the machine are each named with
# the package that brings them, and a complete machine passes.
set -uo pipefail
src="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

copy() {  # a scratch copy of the scripts folder
  rm -rf "$work/scripts" && cp -r "$src/scripts" "$work/scripts"
}
expect() {  # expect NAME EXIT-STATUS WANTED-TEXT OUTPUT STATUS
  if [ "$5" -ne "$2" ] || ! grep -qF -- "$3" <<< "$4"; then
    echo "FAIL $1: status $5 (wanted $2); output:"; echo "$4"; fail=1
  else
    echo "ok   $1"
  fi
}

copy
out=$("$work/scripts/check-deps.sh" 2>&1); rc=$?
expect "a complete machine passes" 0 "" "$out" $rc

for pkg in x11-xserver-utils fluid libsdl2-dev; do
  copy
  grep -vx "$pkg" "$src/scripts/apt-packages.txt" > "$work/scripts/apt-packages.txt"
  out=$("$work/scripts/check-deps.sh" 2>&1); rc=$?
  expect "dropping $pkg from the install list names it" 1 "package $pkg" "$out" $rc
done

# A tool missing from the machine: a PATH that holds every command but one.
copy
mkdir -p "$work/bin"
for tool in $(awk '$1 == "command" { print $2 }' "$src/scripts/needs.txt"); do
  [ "$tool" = xsetroot ] && continue
  real=$(command -v "$tool") && ln -sf "$real" "$work/bin/$tool"
done
for tool in bash sed tr sort grep cat dirname; do ln -sf "$(command -v $tool)" "$work/bin/$tool"; done
out=$(PATH="$work/bin" "$work/scripts/check-deps.sh" 2>&1); rc=$?
expect "a missing xsetroot names x11-xserver-utils" 1 "Debian package x11-xserver-utils" "$out" $rc

# A missing library file names its package.
copy
sed 's#/usr/share/sounds/sf2/TimGM6mb.sf2#/nonexistent/TimGM6mb.sf2#' "$src/scripts/needs.txt" > "$work/scripts/needs.txt"
out=$("$work/scripts/check-deps.sh" 2>&1); rc=$?
expect "a missing soundfont names timgm6mb-soundfont" 1 "package timgm6mb-soundfont" "$out" $rc

exit $fail
