#!/bin/bash
# Keys faster than the reader acts on them leave no backlog: the keys of a
# burst of 1000 Down keys sent at once are acted on for a second at most, and
# the rest dropped; after a key held down (a burst at the keyboard's repeat
# rate) the screen settles at once. Either way it shows a right page, and the
# next key is answered straight away. The clicks stay on, so acting on every
# key queued would take ten seconds.
source "$(dirname "$0")/lib.sh"
e2e_init load

book="$E2E_WORK/book"
mkdir -p "$book"
{
  printf 'Load\r\n\r\n\r\n\r\n\r\nThe chapter\r\n'
  printf '\r\n%.0s' $(seq 44)
  printf 'chapter.txt\r\n'
} >"$book/bbok.cfg"
for i in $(seq 1 5000); do printf 'Line %d\r\n' "$i"; done >"$book/chapter.txt"

now_ms() { date +%s%3N; }

# Waits until the screen has not changed for 300 ms; SETTLED_AT is the time
# of the last change. Gives up after SECONDS.
settle() {  # SECONDS
  local last_screen="" screen changed_at quiet_since limit
  changed_at=$(now_ms)
  limit=$((changed_at + $1 * 1000))
  while :; do
    screen=$(e2e_screen)
    if [ "$screen" != "$last_screen" ]; then
      last_screen=$screen
      changed_at=$(now_ms)
    elif [ $(($(now_ms) - changed_at)) -ge 300 ]; then
      SETTLED_AT=$changed_at
      return 0
    fi
    [ "$(now_ms)" -lt "$limit" ] || e2e_fail "the screen was still changing after $1 s"
    sleep 0.02
  done
}

# The page: 24 lines in a row and the status line. PAGE_BOTTOM is the number
# of its bottom line.
page_bottom() {
  local first n
  first=$(e2e_screen | sed -n 1p | sed -n 's/^Line \([0-9]*\) *$/\1/p')
  [ -n "$first" ] || e2e_fail "row 1 is not a chapter line"
  for n in $(seq 2 24); do
    [ "$(e2e_screen | sed -n "${n}p" | sed 's/ *$//')" = "Line $((first + n - 1))" ] ||
      e2e_fail "row $n is not the line after row $((n - 1))"
  done
  e2e_screen | sed -n 25p | grep -qF "[Esc] to Quit" || e2e_fail "row 25 is not the status line"
  PAGE_BOTTOM=$((first + 23))
}

# The next key is answered within LIMIT ms of being sent.
answers_f1() {  # LIMIT
  local sent
  sent=$(now_ms)
  e2e_keys F1
  e2e_wait_for "HELP SCREEN" 5
  [ $(($(now_ms) - sent)) -lt "$1" ] || e2e_fail "F1 took $(($(now_ms) - sent)) ms to be answered"
  e2e_keys x
  e2e_wait_gone "HELP SCREEN" 5
  settle 5
}

e2e_start "$book"
e2e_wait_for "The chapter"
e2e_keys_until "[Esc] to Quit" Enter
settle 5

# 1000 Down keys in one burst.
downs=()
for ((i = 0; i < 1000; i++)); do downs+=(Down); done
e2e_keys "${downs[@]}"
sent=$(now_ms)
settle 10
[ $((SETTLED_AT - sent)) -lt 2000 ] ||
  e2e_fail "the screen went on changing $((SETTLED_AT - sent)) ms after the burst"
page_bottom
bottom=$PAGE_BOTTOM
[ "$bottom" -gt 24 ] && [ "$bottom" -le 1024 ] || e2e_fail "after 1000 Down keys the page ends at line $bottom"
answers_f1 1500
page_bottom
[ "$PAGE_BOTTOM" = "$bottom" ] || e2e_fail "the page moved under the help screen"

# A key held down: 60 repeats, 30 a second.
for ((i = 0; i < 60; i++)); do
  e2e_keys Down
  sleep 0.033
done
sent=$(now_ms)
settle 10
[ $((SETTLED_AT - sent)) -lt 800 ] ||
  e2e_fail "the page went on moving $((SETTLED_AT - sent)) ms after the key was let go"
page_bottom
held=$PAGE_BOTTOM
[ "$held" -gt "$bottom" ] && [ "$held" -le $((bottom + 60)) ] ||
  e2e_fail "holding Down took the page from line $bottom to line $held"
answers_f1 1500

# Page Down held as well: the window slides under it and the page stays right.
for ((i = 0; i < 60; i++)); do
  e2e_keys PageDown
  sleep 0.033
done
settle 10
page_bottom
[ "$PAGE_BOTTOM" -gt "$held" ] || e2e_fail "holding Page Down did not move the page"

e2e_keys Escape
e2e_wait_for "The chapter"
e2e_keys Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "exit status $status"
e2e_terminal_normal
echo "ok"
