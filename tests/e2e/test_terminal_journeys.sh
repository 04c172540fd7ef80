#!/bin/bash
# The sample book's main journey on five kinds of terminal at three sizes:
# the menu, a chapter paged with Page Down, End and Home, a search with a hit
# and then none, the help page and back, and out with Esc twice. The keys are
# those tmux sends, its own xterm-style strings whatever the pane's TERM
# says. At 80 x 24 row 1 gives way while row 25 holds a line and row 25
# otherwise; at 120 x 40 the screen stands centred with nothing around it.
source "$(dirname "$0")/lib.sh"
e2e_init terminal_journeys

SOURCE_DIR=${FOLIO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
CELLS="$(dirname "$0")/pane_cells.py"
python=/usr/bin/python3
[ -x "$python" ] || python=python3
book="$E2E_WORK/book"
cp -r "$SOURCE_DIR/examples/book" "$book"
# Without sound no cue holds folio, so a key is seldom sent while it is busy.
sed -i '4s/.*/no sound\r/' "$book/bbok.cfg"
chapter="$book/welcome.txt"
last_line=$(wc -l <"$chapter")
hit_line=$(grep -n "lamplight" "$chapter" | cut -d: -f1)

# TERM | the look of a page cell | the status line's | the hit line's, as
# pane_cells.py prints them: 16 colours, 8 with bright as bold, none.
kinds=(
  "xterm-256color|97 44 -|30 47 -|34 47 -"
  "xterm|37 44 b|30 47 -|34 47 -"
  "screen|37 44 b|30 47 -|34 47 -"
  "linux|37 44 b|30 47 -|34 47 -"
  "vt100|39 49 b|39 49 r|39 49 r"
)
sizes=("80 25" "80 24" "120 40")

# ---------------------------------------------------------------- the pane

# The pane row that shows screen row R (1-25), or 0 where it is out of
# sight: on 80 x 24 row 1 while row 25 holds a line (HOLDS yes), else row 25.
pane_row() {  # R HOLDS
  local r=$1
  if [ "$rows" = 24 ]; then
    if [ "$2" = yes ]; then
      [ "$r" = 1 ] && echo 0 || echo $((r - 1))
    else
      [ "$r" = 25 ] && echo 0 || echo "$r"
    fi
  else
    echo $((r + top))
  fi
}

# The pane as text, and its rows as screen rows: shown[R] is screen row R
# (the 80 columns where the screen stands, blanks at the end dropped) as it
# stands when row 25 holds a line, menu[R] when it does not; "-" out of sight.
screen=""
snap() {
  local pane r
  screen=$(e2e_screen)
  mapfile -t pane <<<"$screen"
  shown=() menu=()
  # The text ends at its last row that is not blank.
  for ((r = ${#pane[@]}; r < rows; r++)); do pane[r]=""; done
  for ((r = 1; r <= 25; r++)); do
    shown[r]=- menu[r]=-
    if [ "$rows" = 24 ]; then
      ((r > 1)) && trim "shown[r]" "${pane[r - 2]}"
      ((r < 25)) && trim "menu[r]" "${pane[r - 1]}"
    else
      trim "shown[r]" "${pane[r + top - 1]}"
      menu[r]=${shown[r]}
    fi
  done
  return 0
}

# VAR = the screen's columns of LINE, without the blanks at the end.
trim() {  # VAR LINE
  local line=${2:left:80}
  printf -v "$1" '%s' "${line%"${line##*[! ]}"}"
}

# The look of screen cell (R, C) as pane_cells.py prints it.
look_at() {  # R C HOLDS
  e2e_screen_colors | "$python" "$CELLS" look "$(pane_row "$1" "$3")" $(($2 + left))
}

expect_look() {  # R C HOLDS WANT WHAT
  local got
  got=$(look_at "$1" "$2" "$3")
  [ "$got" = "$4" ] || e2e_fail "$journey: $5 at ($2, $1) looks '$got', want '$4'"
}

# Nothing but blanks in the terminal's own look around the screen.
expect_nothing_around() {
  local problem
  [ "$columns" = 80 ] && [ "$rows" -le 25 ] && return 0
  problem=$(e2e_screen_colors | "$python" "$CELLS" outside $((top + 1)) $((left + 1)) 25 80) ||
    e2e_fail "$journey: $problem"
}

mapfile -t lines < <(tr -d '\r' <"$chapter" | sed 's/ *$//')

# Rows 1-24 of the last snap show chapter lines FIRST to FIRST + 23 (or are
# blank, with FIRST 0), where they are in sight while row 25 holds a line.
rows_are() {  # FIRST
  local r want
  for ((r = 1; r <= 24; r++)); do
    [ "${shown[r]}" = - ] && continue
    want=""
    (($1 > 0)) && want=${lines[$1 + r - 2]}
    [ "${shown[r]}" = "$want" ] || return 1
  done
}

# The page begins with chapter line FIRST; row 25 is the status line.
page_is() {  # FIRST
  snap
  [[ "${shown[25]}" == *"Use arrows & Page keys."* ]] && rows_are "$1"
}

# The hit screen: ten lines above the hit, the hit on row 11, the prompt.
hit_shown() {
  snap
  [ "${shown[25]}" = "        Press [Enter] to continue search. Press any other key to cancel." ] &&
    rows_are $((hit_line - 10))
}

nothing_found() {
  snap
  [ "${shown[25]}" = "     Nothing found.                               Press any key to continue." ] &&
    rows_are 0
}

at_menu() { snap && [[ "${menu[16]}" == *"QUIT"* && "$screen" != *"Use arrows"* ]]; }

help_shown() { snap && [[ "${menu[3]}" == *"HELP SCREEN"* ]]; }

# The search box's edit line (row 12 from column 18) begins with TEXT.
field_holds() { snap && [[ "${shown[12]}" == "               ║ $1"* ]]; }

ended() { [ -f "$E2E_WORK/status" ]; }


type_phrase() {
  local i
  for ((i = 1; i <= ${#1}; i++)); do
    e2e_keys_check "field_holds '${1:0:i}'" -l "${1:i-1:1}"
  done
}

# ---------------------------------------------------------------- a journey

journey() {  # TERM PAGE-LOOK BAR-LOOK HIT-LOOK
  local term=$1 page_look=$2 bar_look=$3 hit_look=$4 first_menu status
  e2e_size "$columns" "$rows"
  e2e_run "$book" env TERM="$term" LC_ALL=C.UTF-8 "$E2E_FOLIO"
  e2e_wait_for "QUIT"
  snap
  first_menu=$screen
  [ "${menu[2]}" = "                  ╔════════════════════════════════════════╗" ] ||
    e2e_fail "$journey: the title box does not begin on row 2 at column 19"
  [[ "${menu[10]}" == *"║          Welcome to folio           ║" ]] ||
    e2e_fail "$journey: the first entry is not on row 10"
  expect_nothing_around

  e2e_keys_check "page_is 1" Enter
  expect_look 4 1 yes "$page_look" "the page"
  expect_look 25 10 yes "$bar_look" "the status line"
  expect_nothing_around
  e2e_keys_check "page_is 24" NPage
  e2e_keys_check "page_is $((last_line - 23))" End
  e2e_keys_check "page_is 1" Home

  e2e_keys_check 'field_holds ""' s
  type_phrase "LampLight"
  e2e_keys_check hit_shown Enter
  expect_look 11 1 yes "$hit_look" "the hit line"
  expect_look 12 1 yes "$page_look" "the line under the hit"
  expect_nothing_around
  e2e_keys_check nothing_found Enter
  expect_nothing_around
  e2e_keys_check "page_is $((last_line - 23))" Space

  e2e_keys_check help_shown F1
  expect_nothing_around
  e2e_keys_check "page_is $((last_line - 23))" Space

  e2e_keys_check at_menu Escape
  [ "$screen" = "$first_menu" ] || e2e_fail "$journey: the menu did not come back as it was"
  e2e_keys_check ended Escape
  status=$(e2e_wait_exit)
  [ "$status" = 0 ] || e2e_fail "$journey: exit status $status"
  e2e_terminal_normal
}

for kind in "${kinds[@]}"; do
  IFS='|' read -r term page_look bar_look hit_look <<<"$kind"
  for size in "${sizes[@]}"; do
    read -r columns rows <<<"$size"
    top=$(((rows - 25) / 2))
    ((top < 0)) && top=0
    left=$(((columns - 80) / 2))
    journey="$term at $columns x $rows"
    E2E_WHAT=$journey
    journey "$term" "$page_look" "$bar_look" "$hit_look"
    echo "ok $journey"
  done
done
