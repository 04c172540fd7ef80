#!/usr/bin/env bash
# A code page 437 book's screens, colours and all, against the screens that
# folio drew before its cells could carry Unicode text (cp437_screens/): the
# main menu, every byte of the code page in a chapter, a search hit, a page
# of frames and accented letters and the page after it.
# Usage: test_cp437_screens.sh PATH-TO-FOLIO [--record]
# --record writes the screens instead of comparing them.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SCREENS="$HERE/cp437_screens"
RECORD=0
[ "${2:-}" = "--record" ] && RECORD=1

e2e_init cp437_screens

# The pane with its colours once it has stopped changing.
settled_screen() {
  local before after i
  before=$(e2e_screen_colors)
  for ((i = 0; i < 50; i++)); do
    sleep 0.1
    after=$(e2e_screen_colors)
    [ "$after" = "$before" ] && break
    before=$after
  done
  printf '%s\n' "$after"
}

# Compares (or records) the settled screen as NAME.
screen_is() {
  local name=$1
  settled_screen >"$E2E_WORK/$name.txt"
  if [ "$RECORD" = 1 ]; then
    mkdir -p "$SCREENS"
    cp "$E2E_WORK/$name.txt" "$SCREENS/$name.txt"
    return 0
  fi
  [ -f "$SCREENS/$name.txt" ] || e2e_fail "no recorded screen $name"
  if ! diff -u "$SCREENS/$name.txt" "$E2E_WORK/$name.txt" >"$E2E_WORK/$name.diff"; then
    cat "$E2E_WORK/$name.diff" >&2
    e2e_fail "the screen $name is not as it was"
  fi
}

book="$E2E_WORK/book"
cp -r "$HERE/cp437_book" "$book"
e2e_start "$book"
e2e_wait_for "QUIT"
screen_is menu

e2e_keys_until "F1]" Enter
screen_is bytes
e2e_keys_until "What are you looking for?" s
e2e_keys_until "║ z " -l z
e2e_keys_until "║ zz " -l z
e2e_keys_until "to continue search" Enter
screen_is bytes-hit
e2e_keys_until "F1]" Space
e2e_keys_until "QUIT" Escape

e2e_keys Down
sleep 0.3
e2e_keys_until "F1]" Enter
screen_is frames
e2e_keys_until "plain text, number 40," PageDown
screen_is frames-page-2
e2e_keys_until "QUIT" Escape
e2e_keys Escape
e2e_wait_exit
