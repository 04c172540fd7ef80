#!/bin/bash
# The terminal mouse as the pointer: a move of two cells gives one step in a
# direction, the wheel one step a notch, the left button on an entry chooses
# it and the right one is Esc; a move does not leave the help page, a button
# does. Both report forms are read, on a terminal described as tmux and as
# xterm.
source "$(dirname "$0")/lib.sh"
e2e_init mouse

book="$E2E_WORK/book"
cp -r "${FOLIO_SOURCE_DIR:-$(dirname "$0")/../..}/examples/book" "$book"

# The menu line in the highlight bar's colours (black on light grey).
highlighted() {
  e2e_screen_colors | grep -o $'\e\\[30m\e\\[47m[^\e]*' | head -n 1 | sed $'s/^\e\\[30m\e\\[47m//; s/^ *//; s/ *$//'
}

wait_highlight() {  # TEXT
  local i now
  for ((i = 0; i < 100; i++)); do
    now=$(highlighted)
    [ "$now" = "$1" ] && return 0
    sleep 0.05
  done
  e2e_fail "highlight on \"$now\", want \"$1\""
}

# folio throws away input that arrives while it is still busy with the last
# step (its sound cue, say), so an event is sent again until the highlight
# moves: after 2 s, up to 5 times.
highlight_after() {  # TEXT CMD...
  local text=$1 try i now
  shift
  for ((try = 0; try < 5; try++)); do
    "$@"
    for ((i = 0; i < 40; i++)); do
      now=$(highlighted)
      [ "$now" = "$text" ] && return 0
      sleep 0.05
    done
  done
  e2e_fail "highlight on \"$now\" after $* five times, want \"$text\""
}

# Gives a pointer event time to be read before the next one.
settle() { sleep 0.2; }

run_journey() {  # TERM FORM
  local term=$1 form=$2
  move() { report 35 "$1" "$2"; }
  report() { if [ "$form" = sgr ]; then e2e_mouse_sgr "$@"; else e2e_mouse_x10 "$@"; fi; }
  click() {  # BUTTON X Y: press and release
    if [ "$form" = sgr ]; then
      e2e_mouse_sgr "$1" "$2" "$3" M
      e2e_mouse_sgr "$1" "$2" "$3" m
    else
      e2e_mouse_x10 "$1" "$2" "$3"
      e2e_mouse_x10 3 "$2" "$3"
    fi
  }

  e2e_run "$book" env TERM="$term" LC_ALL=C.UTF-8 "$E2E_FOLIO"
  e2e_wait_for "QUIT"
  wait_highlight "Welcome to folio"
  [ "$(e2e_tmux display -p -t "$E2E_TARGET" '#{mouse_any_flag}#{mouse_sgr_flag}')" = 11 ] ||
    e2e_fail "$term: any-motion tracking with extended reports is not on"

  move 40 12
  settle
  move 41 12  # one cell: inside the dead zone
  settle
  wait_highlight "Welcome to folio"
  highlight_after "Moving around: the keys" move 41 14  # two cells down
  highlight_after "Of screens and paper" move 41 16
  highlight_after "Moving around: the keys" move 41 14  # two cells up
  highlight_after "Of screens and paper" report 65 41 14
  highlight_after "Moving around: the keys" report 64 41 14

  # A click while a sound cue still plays is thrown away with the typed-ahead
  # input, so clicks are sent again until they act.
  # The left button on an entry's bar chooses that entry, not the one under
  # the highlight, and opens it.
  e2e_until shown "LETTERS FROM A JOURNEY" click 0 41 14
  e2e_keys_until "HELP SCREEN" F1
  move 45 14
  settle
  move 45 20
  settle
  e2e_screen | grep -qF "HELP SCREEN" || e2e_fail "$term: a pointer move left the help page"
  e2e_until gone "HELP SCREEN" click 0 45 20
  e2e_keys_until "The Sample Book" Escape
  wait_highlight "Letters from a journey (UTF-8)"

  # right button: Esc, ends the program
  local status
  status=$(e2e_until_exit click 2 45 20)
  [ "$status" = 0 ] || e2e_fail "$term: the right button ended folio with status $status"
  e2e_terminal_normal
}

run_journey tmux-256color sgr
run_journey tmux-256color x10
run_journey xterm-256color sgr

# On a terminal too small from the start the pointer reports are asked for
# all the same, and a click acts.
e2e_run "$book" bash -c 'stty rows 20 cols 60; exec env TERM=tmux-256color LC_ALL=C.UTF-8 "$0"' \
  "$E2E_FOLIO"
e2e_wait_for "folio needs a terminal of 80 x 24; this one is 60 x 20"
[ "$(e2e_tmux display -p -t "$E2E_TARGET" '#{mouse_any_flag}#{mouse_sgr_flag}')" = 11 ] ||
  e2e_fail "small terminal: any-motion tracking with extended reports is not on"
form=sgr
status=$(e2e_until_exit click 2 10 10)
[ "$status" = 0 ] || e2e_fail "small terminal: the right button ended folio with status $status"
e2e_terminal_normal
echo "ok"
