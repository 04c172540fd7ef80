#!/bin/bash
# Keys as the terminal sends them, on a terminal of 16 colours and one of 8
# (tmux-256color, screen): the keypad's arrows and a shifted one, the page
# keys, a character of two bytes between plain ones in the search box, a
# lone Esc, a function key.
source "$(dirname "$0")/lib.sh"
e2e_init keys

book="$E2E_WORK/book"
mkdir -p "$book"
{
  printf 'Keys\r\n\r\n\r\nno sound\r\n\r\nThe chapter\r\n'
  printf '\r\n%.0s' $(seq 44)
  printf 'chapter.txt\r\n'
} >"$book/bbok.cfg"
for i in $(seq 1 300); do printf 'Line %d of the chapter\r\n' "$i"; done >"$book/chapter.txt"

row() { e2e_screen | sed -n "${1}p"; }
first_row_is() { [ "$(row 1 | sed 's/ *$//')" = "Line $1 of the chapter" ]; }
until_first_row() {  # N KEY...
  local n=$1 i j
  shift
  for ((i = 0; i < 4; i++)); do
    e2e_tmux send-keys -t "$E2E_TARGET" "$@"
    for ((j = 0; j < 30; j++)); do
      first_row_is "$n" && return 0
      sleep 0.05
    done
  done
  e2e_fail "$term: keys '$*' did not bring line $n to the top"
}

for term in tmux-256color screen; do
  e2e_run "$book" env TERM="$term" LC_ALL=C.UTF-8 "$E2E_FOLIO"
  e2e_wait_for "The chapter"
  e2e_keys_until "Line 1 of the chapter" Enter
  until_first_row 2 Down
  until_first_row 1 Up
  # A shifted arrow moves as the plain one (screen's description has none).
  if [ "$term" = tmux-256color ]; then until_first_row 2 S-Down; else until_first_row 2 Down; fi
  until_first_row 25 NPage
  until_first_row 277 End
  until_first_row 1 Home

  # The box takes every character as typed, one of two bytes included.
  e2e_keys_until "What are you looking for?" s
  for text in "L" "Li" "Lié" "Lién"; do
    e2e_keys -l "${text: -1}"
    sleep 0.1
  done
  e2e_wait_for "Lién"
  field=$(row 12)
  field=${field:17}
  [ "$(sed 's/ *║ *$//' <<<"$field")" = "Lién" ] || e2e_fail "$term: the search box shows '$(row 12)'"
  e2e_keys Escape
  for ((i = 0; i < 40; i++)); do
    e2e_screen | grep -qF "What are you looking for?" || break
    sleep 0.05
  done
  e2e_screen | grep -qF "What are you looking for?" && e2e_fail "$term: Esc left the search box open"

  e2e_keys_until "HELP SCREEN" F1
  e2e_keys_until "[Esc] to Quit" x
  e2e_keys_until "The chapter" Escape
  status=$(e2e_until_exit e2e_keys Escape)
  [ "$status" = 0 ] || e2e_fail "$term: status $status"
  e2e_terminal_normal
done

echo "ok"
