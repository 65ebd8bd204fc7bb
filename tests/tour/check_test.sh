#!/usr/bin/env bash
# check_test.sh CHECK WORK_DIR: runs the tour's check (scripts/tour.d/check)
# on small tours built in WORK_DIR and expects it to pass a tour that matches
# its list and to fail, naming the picture, on a missing picture, on a wrong
# screen and on a picture the list does not expect.
set -euo pipefail
check=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
printf '# a comment\n01-intro.png\tintro\n02-main-menu.png\tmain menu\n' >"$work/expected.txt"

# tour NAME SHOT_LIST_LINES... : a tour folder whose pictures are the listed files.
tour() {
  local dir="$work/$1"
  shift
  mkdir -p "$dir"
  : >"$dir/screens.txt"
  for line in "$@"; do
    printf '%s\n' "$line" >>"$dir/screens.txt"
    printf 'png' >"$dir/${line%%$'\t'*}"
  done
}
failures=0
# expect NAME 0|1 [TEXT]: the check's exit code on tour NAME, and a word of its message.
expect() {
  local code=0 message
  message=$("$check" "$work/expected.txt" "$work/$1" 2>&1) || code=$?
  if [ "$code" != "$2" ]; then
    echo "FAIL $1: exit $code, expected $2: $message"
    failures=$((failures + 1))
  elif [ -n "${3:-}" ] && ! grep -qF "$3" <<<"$message"; then
    echo "FAIL $1: the message does not name $3: $message"
    failures=$((failures + 1))
  fi
}

tour matching $'01-intro.png\tintro' $'02-main-menu.png\tmain menu'
expect matching 0

tour wrong-screen $'01-intro.png\tintro' $'02-main-menu.png\tlogin'
expect wrong-screen 1 "02-main-menu.png  login"

tour missing $'01-intro.png\tintro' $'02-main-menu.png\tmain menu'
rm "$work/missing/02-main-menu.png"
expect missing 1 "02-main-menu.png is missing"

tour unexpected $'01-intro.png\tintro' $'02-main-menu.png\tmain menu' $'03-extra.png\tready'
expect unexpected 1 "03-extra.png"

tour no-shot-list $'01-intro.png\tintro' $'02-main-menu.png\tmain menu'
rm "$work/no-shot-list/screens.txt"
expect no-shot-list 1 "no shot list"

exit $((failures > 0))
