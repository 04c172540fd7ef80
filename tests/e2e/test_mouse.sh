#!/bin/bash
# The terminal mouse as the pointer: a move of two cells gives one step in a
# direction, the wheel one step a notch, the left button is Enter and the
# right one Esc; a move does not leave the help page, a button does. Both
# report forms are read, on a terminal described as tmux and as xterm.
# Clicks name a cell: a click on a main-menu entry chooses that entry, one on
# the frame or outside the menu is Enter; each wheel notch in a chapter moves
# it three lines, and a notch on the help page does not leave it. So on tmux
# with extended reports, on screen with the classic ones, and on a larger
# terminal where the screen stands centred.
source "$(dirname "$0")/lib.sh"
e2e_init mouse

book="$E2E_WORK/book"
cp -r "${FOLIO_SOURCE_DIR:-$(dirname "$0")/../..}/examples/book" "$book"

wait_highlight() {  # TEXT
  local i now
  for ((i = 0; i < 100; i++)); do
    now=$(e2e_highlighted)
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
      now=$(e2e_highlighted)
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
  click() { e2e_click "$form" "$@"; }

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
  # The left button below the menu is Enter: it opens the highlighted chapter.
  e2e_until gone "The Sample Book" click 0 41 21
  e2e_keys_until "HELP SCREEN" F1
  move 45 14
  settle
  move 45 20
  settle
  e2e_screen | grep -qF "HELP SCREEN" || e2e_fail "$term: a pointer move left the help page"
  e2e_until gone "HELP SCREEN" click 0 45 20
  e2e_keys_until "The Sample Book" Escape
  wait_highlight "Moving around: the keys"

  # right button: Esc, ends the program
  local status
  status=$(e2e_until_exit click 2 45 20)
  [ "$status" = 0 ] || e2e_fail "$term: the right button ended folio with status $status"
  e2e_terminal_normal
}

run_journey tmux-256color sgr
run_journey tmux-256color x10
run_journey xterm-256color sgr

# The pane cell (X Y, 1-based) where TEXT begins on the screen.
cell_of() {  # TEXT
  local row line
  row=$(e2e_screen | grep -nF -- "$1" | head -n 1 | cut -d: -f1)
  [ -n "$row" ] || e2e_fail "\"$1\" is not on the screen"
  line=$(e2e_screen | sed -n "${row}p")
  line=${line%%"$1"*}
  echo "$((${#line} + 1)) $row"
}

# The 24 text rows of the chapter page: those above its status line.
page_rows() {
  e2e_screen | grep -B 24 -F "Use arrows & Page keys" | head -n 24
}

# Polls until the page shows what stood LINES further down on the page
# BEFORE: the rows that both hold must match.
wait_moved() {  # BEFORE LINES WHAT
  local want i now
  want=$(tail -n +"$(($2 + 1))" <<<"$1")
  for ((i = 0; i < 100; i++)); do
    now=$(page_rows | head -n "$((24 - $2))")
    [ "$now" = "$want" ] && return 0
    sleep 0.05
  done
  e2e_fail "$3: the page has not moved $2 lines"
}

press() { e2e_click "$form" "$@"; }  # BUTTON X Y
notch() {  # 64 up, 65 down, at X Y
  if [ "$form" = sgr ]; then e2e_mouse_sgr "$1" "$2" "$3" M; else e2e_mouse_x10 "$1" "$2" "$3"; fi
}

# The sample book without its sound cues, which folio waits out.
quiet="$E2E_WORK/quiet"
cp -r "$book" "$quiet"
sed -i '4s/^sound/no sound/' "$quiet/bbok.cfg"
almanac="A READER'S ALMANAC"
welcome="WELCOME TO FOLIO"

# From the menu: CELL is clicked (again until it acts) and the chapter
# whose title is CHAPTER opens; Esc leads back.
click_opens() {  # WHAT CHAPTER X Y
  e2e_until shown "$2" press 0 "$3" "$4"
  e2e_screen | grep -qF "Use arrows & Page keys" || e2e_fail "$what, $1: no chapter page"
  e2e_keys_until "QUIT" Escape
}

click_journey() {  # TERM FORM WIDTH HEIGHT
  local term=$1 width=$3 height=$4 what="$1 $2 ${3}x$4" x y frame_x row page
  form=$2
  e2e_run "$quiet" env TERM="$term" LC_ALL=C.UTF-8 "$E2E_FOLIO"
  e2e_tmux resize-window -t "$E2E_TARGET" -x "$width" -y "$height"
  e2e_wait_for "QUIT"
  [ "$(e2e_tmux display -p -t "$E2E_TARGET" '#{window_width}x#{window_height}')" = "${width}x$height" ] ||
    e2e_fail "$what: the pane is not ${width}x$height"
  wait_highlight "Welcome to folio"
  read -r x y <<<"$(cell_of "A reader's almanac")"
  # The frame's left edge on the fourth entry's row: "║ A reader's".
  frame_x=$((x - 2))
  row=$(e2e_screen | sed -n "${y}p")
  [ "${row:frame_x-1:1}" = "║" ] || e2e_fail "$what: no frame at column $frame_x"
  click_opens "a click on the frame" "$welcome" "$frame_x" "$y"
  click_opens "a click outside the menu" "$welcome" "$x" $((y + 6))
  click_opens "a click on the fourth entry" "$almanac" $((x + 5)) "$y"

  # Back in the almanac (the highlight is on it): the wheel, a notch at a time.
  e2e_keys_until "$almanac" Enter
  page=$(page_rows)
  notch 65 "$x" "$y"
  wait_moved "$page" 3 "$what, one notch"
  notch 65 "$x" "$y"
  wait_moved "$page" 6 "$what, two notches"
  notch 65 "$x" "$y"
  wait_moved "$page" 9 "$what, three notches"
  page=$(page_rows)

  # A notch on the help page leaves it where it is: the Down arrow after it
  # leaves the help page, and the chapter has not moved (had the notch left,
  # the Down arrow would have moved the page a line).
  e2e_keys_until "HELP SCREEN" F1
  notch 65 "$x" "$y"
  e2e_keys_until "Use arrows & Page keys" Down
  [ "$(page_rows)" = "$page" ] || e2e_fail "$what: a wheel notch left the help page"
  e2e_keys_until "HELP SCREEN" F1
  e2e_until gone "HELP SCREEN" press 0 "$x" "$y"
  e2e_wait_for "Use arrows & Page keys"
  [ "$(page_rows)" = "$page" ] || e2e_fail "$what: the page moved under the help page"
  e2e_keys_until "QUIT" Escape
  local status
  status=$(e2e_until_exit e2e_keys Escape)
  [ "$status" = 0 ] || e2e_fail "$what: status $status"
  e2e_terminal_normal
}

click_journey tmux-256color sgr 80 25
click_journey screen x10 80 25
click_journey tmux-256color sgr 120 40
click_journey screen x10 120 40

# A terminal too small from the start shows what fits above the notice; the
# pointer reports are asked for all the same, and a click acts.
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
