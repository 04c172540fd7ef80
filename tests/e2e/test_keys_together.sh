#!/bin/bash
# Keys that arrive together are all taken, in order, as if typed one by one:
# two Downs in the main menu and four in the viewer in one send-keys, two
# Page Downs in one call, S with its phrase
# in one write, "köln" typed in one write, nine Backspaces at once, a
# Cyrillic phrase with its S, Latin and Cyrillic letters mixed in one write,
# two wheel notches in one write. On a terminal of 16 colours with extended
# mouse reports and one of 8 with the classic ones (tmux-256color, screen).
# Nothing is sent twice: a key lost would show.
source "$(dirname "$0")/lib.sh"
e2e_init keys_together

book="$E2E_WORK/book"
mkdir -p "$book"
{
  printf 'Together\r\n\r\n\r\n\r\n\r\nThe chapter\r\nSecond\r\nThird\r\n'
  printf '\r\n%.0s' $(seq 42)
  printf 'chapter.txt\r\n%.0s' 1 2 3
} >"$book/bbok.cfg"
for i in $(seq 1 2000); do printf 'Line %d of the chapter\r\n' "$i"; done >"$book/chapter.txt"

now_ms() { date +%s%3N; }
row() { e2e_screen | sed -n "${1}p"; }

# Until the screen has not changed for 400 ms: folio is waiting again, past
# the sound cue that follows a page (long work, whose keys it drops).
settle() {
  local last="" screen since
  since=$(now_ms)
  for ((i = 0; i < 200; i++)); do
    screen=$(e2e_screen)
    if [ "$screen" != "$last" ]; then
      last=$screen
      since=$(now_ms)
    elif [ $(($(now_ms) - since)) -ge 400 ]; then
      return 0
    fi
    sleep 0.02
  done
  e2e_fail "$term: the screen did not settle"
}

# Until row 1 shows chapter line N, for 5 s, without sending anything again.
first_row_becomes() {  # N WHAT
  local i
  for ((i = 0; i < 100; i++)); do
    [ "$(row 1 | sed 's/ *$//')" = "Line $1 of the chapter" ] && return 0
    sleep 0.05
  done
  e2e_fail "$term: $2 left row 1 at '$(row 1 | sed 's/ *$//')', want line $1"
}

# The search box's field (row 12 from column 18), once it shows TEXT.
field_becomes() {  # TEXT WHAT
  local i field
  for ((i = 0; i < 100; i++)); do
    field=$(row 12)
    field=$(sed 's/^ *║ //; s/ *║ *$//' <<<"$field")
    [ "$field" = "$1" ] && return 0
    sleep 0.05
  done
  e2e_fail "$term: $2 left the search box with '$field', want '$1'"
}

# Out of the search box: Esc searches with what it holds, then any key
# leaves the hit screen or the closing message.
leave_search() {
  e2e_keys Escape
  e2e_wait_gone "What are you looking for?"
  settle
  e2e_keys_until "[Esc] to Quit" x
  settle
}

wheel_down_twice() {  # FORM
  if [ "$1" = sgr ]; then
    e2e_type $'\e[<65;40;12M\e[<65;40;12M'
  else
    e2e_tmux send-keys -t "$E2E_TARGET" -H 1b 5b 4d 61 48 2c 1b 5b 4d 61 48 2c
  fi
}

for term in tmux-256color screen; do
  form=sgr
  [ "$term" = screen ] && form=x10
  e2e_run "$book" env TERM="$term" LC_ALL=C.UTF-8 "$E2E_FOLIO"
  e2e_wait_for "The chapter"
  settle
  e2e_keys Down Down
  for ((i = 0; i < 100; i++)); do
    [ "$(e2e_highlighted)" = Third ] && break
    sleep 0.05
  done
  settle
  [ "$(e2e_highlighted)" = Third ] ||
    e2e_fail "$term: two Downs in one send-keys left the bar on '$(e2e_highlighted)'"
  e2e_keys_until "Line 1 of the chapter" Enter
  settle

  e2e_keys Down Down Down Down
  first_row_becomes 5 "four Downs in one send-keys"
  settle
  first_row_becomes 5 "four Downs in one send-keys"
  e2e_keys PageDown PageDown
  first_row_becomes 51 "two Page Downs in one call"
  settle
  e2e_keys_until "Line 1 of the chapter" Home
  settle

  e2e_type "Shello"
  e2e_wait_for "What are you looking for?"
  field_becomes "hello" "S with its phrase in one write"
  e2e_type " köln"
  field_becomes "hello köln" "köln typed in one write"
  e2e_keys BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace
  field_becomes "h" "nine Backspaces at once"
  leave_search

  e2e_keys_until "Line 1 of the chapter" Home
  settle
  e2e_type "Sздрав"
  e2e_wait_for "What are you looking for?"
  field_becomes "здрав" "S with a Cyrillic phrase in one write"
  e2e_type "aзbи"
  field_becomes "здравaзbи" "Latin and Cyrillic letters in one write"
  leave_search

  e2e_keys_until "Line 1 of the chapter" Home
  settle
  wheel_down_twice "$form"
  first_row_becomes 7 "two wheel notches in one write"
  settle

  e2e_keys_until "The chapter" Escape
  status=$(e2e_until_exit e2e_keys Escape)
  [ "$status" = 0 ] || e2e_fail "$term: status $status"
  e2e_terminal_normal
done

echo "ok"
