#!/usr/bin/env bash
# Journeys through the real binary in tmux: the sample book's main menu and
# colours, a chapter paged, searched and its help page, the ways out, a
# directory without bbok.cfg, the UTF-8 chapter, and entries that run
# programs. Usage: test_journeys.sh PATH-TO-FOLIO
# Checks are passed to press_until as code to evaluate later, hence quoted.
# shellcheck disable=SC2016 source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

SOURCE_DIR=${FOLIO_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
SAMPLE="$SOURCE_DIR/examples/book"

# ---------------------------------------------------------------- helpers

# Row N (1-25) of the pane as text.
row() { e2e_screen | sed -n "${1}p"; }

# Row N from column C on (1-based, counted in characters).
row_from() {
  local line
  line=$(row "$1")
  echo "${line:$(($2 - 1))}"
}

# The SGR foreground and background of the cell at ROW, COL, as "FG BG"
# (39 and 49 for the terminal's defaults, 38;5;N and 48;5;N for the others).
cell_colors() {
  e2e_screen_colors | python3 -c '
import re, sys
row, col = int(sys.argv[1]), int(sys.argv[2])
fg, bg = "39", "49"
lines = sys.stdin.read().split("\n")
for number, line in enumerate(lines[:row], start=1):
    column = 0
    for esc, ch in re.findall(r"\x1b\[([0-9;]*)m|(.)", line):
        if ch == "":
            codes = esc.split(";") if esc else ["0"]
            i = 0
            while i < len(codes):
                c = codes[i]
                if c in ("0", ""): fg, bg = "39", "49"
                elif c in ("38", "48"):
                    value = ";".join(codes[i:i + 3]); i += 2
                    if c == "38": fg = value
                    else: bg = value
                elif c == "39" or 30 <= int(c) <= 37 or 90 <= int(c) <= 97: fg = c
                elif c == "49" or 40 <= int(c) <= 47 or 100 <= int(c) <= 107: bg = c
                i += 1
            continue
        column += 1
        if number == row and column == col:
            print(fg, bg); sys.exit(0)
print("none none")
' "$1" "$2"
}

# ROW COL "FG BG" WHAT; either colour may be * for any.
expect_colors() {
  local got
  got=$(cell_colors "$1" "$2")
  # shellcheck disable=SC2053
  [[ $got == $3 ]] || e2e_fail "$4: cell ($2, $1) has colours '$got', want '$3'"
}

# The screen column (1-based) at which TEXT starts on row N, or 0.
column_of() {
  local line prefix
  line=$(row "$1")
  [[ $line == *"$2"* ]] || { echo 0; return; }
  prefix=${line%%"$2"*}
  echo $((${#prefix} + 1))
}

# The row (1-based) that holds TEXT first, or 0.
row_of() {
  local n
  n=$(e2e_screen | grep -nF -- "$1" | head -n 1 | cut -d: -f1)
  echo "${n:-0}"
}

# Whether the menu's highlight bar stands on the entry TEXT (black on white).
bar_on() {
  local r c
  r=$(row_of "$1")
  [ "$r" -gt 0 ] || return 1
  c=$(column_of "$r" "$1")
  [ "$(cell_colors "$r" "$c")" = "30 47" ]
}

# Keys typed while folio is busy (a sound cue, a chapter loading) are thrown
# away by design, so a key is sent again until CHECK holds. Each try waits
# far longer than the longest cue.
press_until() {
  local check=$1 i j
  shift
  for ((i = 0; i < 4; i++)); do
    e2e_keys "$@"
    for ((j = 0; j < 30; j++)); do
      eval "$check" && return 0
      sleep 0.05
    done
  done
  e2e_fail "keys '$*' did not lead to: $check"
}

shows() { e2e_screen | grep -qF -- "$1"; }

# folio has ended (the wrapper wrote its exit status).
ended() { [ -f "$E2E_WORK/status" ]; }

# The main menu is up: "QUIT" on screen and no viewer status line.
at_menu() { shows "QUIT" && ! shows "Use arrows & Page keys"; }

# The search box takes one character at a time; each one is typed once the
# one before it stands in the edit field (row 12 from column 18).
type_phrase() {
  local text=$1 i
  for ((i = 1; i <= ${#text}; i++)); do
    press_until "[[ \"\$(row_from 12 18)\" == \"${text:0:i}\"* ]]" -l "${text:i-1:1}"
  done
}

# Line N of a book file, without its carriage return.
file_line() { sed -n "${2}p" "$1" | tr -d '\r'; }

# Rows FROM..TO of the screen must equal lines FIRST.. of FILE (blanks at the
# end of either ignored).
expect_rows_are_lines() {
  local file=$1 from=$2 to=$3 first=$4 r got want
  for ((r = from; r <= to; r++)); do
    got=$(row "$r" | sed 's/ *$//')
    want=$(file_line "$file" $((first + r - from)) | sed 's/ *$//')
    [ "$got" = "$want" ] || e2e_fail "row $r is '$got', want line $((first + r - from)): '$want'"
  done
}

expect_exit() {  # STATUS
  local status
  status=$(e2e_wait_exit 10)
  [ "$status" = "$1" ] || e2e_fail "exit status $status, want $1"
  e2e_terminal_normal
}
expect_exit_zero() { expect_exit 0; }

new_book() {
  local dir="$E2E_WORK/$1"
  rm -rf "$dir"
  cp -r "$SAMPLE" "$dir"
  echo "$dir"
}

# ---------------------------------------------------------------- journeys

e2e_init journeys

journey_sample_book() {
  local book
  book=$(new_book sample)
  e2e_start "$book"
  e2e_wait_for "QUIT"
  for text in "folio" "a reader for books of plain text files" "The Sample Book" \
    "Welcome to folio" "A reader's almanac (a long chapter)" "Making a book of your own"; do
    shows "$text" || e2e_fail "the main menu lacks '$text'"
  done
  # Titles 38 wide centred in a box at column 19, row 2; entries centred
  # (the book says center).
  [ "$(column_of 2 "╔")" = 19 ] || e2e_fail "the title box is not at column 19 of row 2"
  [ "$(column_of 3 folio)" = 37 ] || e2e_fail "the first title is not centred"
  [ "$(row_of "Welcome to folio")" = 10 ] || e2e_fail "the first entry is not on row 10"
  expect_colors 1 1 "97 44" "the main screen"
  expect_colors 3 38 "97 42" "a title"
  expect_colors 2 19 "93 42" "the title frame"
  expect_colors 7 20 "* 40" "the title box's shadow"
  bar_on "Welcome to folio" || e2e_fail "the highlight is not on the first entry"
  expect_colors 11 31 "97 42" "an entry without the highlight"

  # The first chapter, paged.
  press_until 'shows "Use arrows & Page keys"' Enter
  e2e_wait_for "WELCOME TO FOLIO"
  expect_rows_are_lines "$book/welcome.txt" 1 24 1
  expect_colors 1 1 "97 44" "the page"
  expect_colors 25 10 "30 47" "the status line"
  press_until '[ "$(row 1)" = "$(file_line "$book/welcome.txt" 24)" ]' PageDown
  expect_rows_are_lines "$book/welcome.txt" 1 24 24

  # A search with a hit: ten lines above it, the hit reversed on row 11.
  press_until 'shows "What are you looking for?"' s
  type_phrase "LampLight"
  press_until 'shows "to continue search"' Enter
  [ "$(row 11)" = "$(file_line "$book/welcome.txt" 42)" ] || e2e_fail "the hit is not on row 11"
  expect_rows_are_lines "$book/welcome.txt" 1 24 32
  expect_colors 11 1 "34 47" "the hit line"
  shows "Press [Enter] to continue search. Press any other key to cancel." ||
    e2e_fail "no continue prompt"
  press_until '! shows "to continue search"' Space
  expect_rows_are_lines "$book/welcome.txt" 1 24 32

  # The help page, left with a key.
  press_until 'shows "HELP SCREEN"' F1
  shows "[F1] : Help, This screen" || e2e_fail "the help page lacks its key lines"
  press_until '! shows "HELP SCREEN"' Space
  e2e_wait_for "Use arrows & Page keys"

  # Esc back to the menu, the highlight still on the chapter; then QUIT.
  press_until at_menu Escape
  bar_on "Welcome to folio" || e2e_fail "the highlight did not come back on the chapter"
  press_until 'bar_on QUIT' Up
  press_until ended Enter
  expect_exit_zero
  [ -z "$(e2e_screen | tr -d ' \n')" ] || e2e_fail "the screen is not blank after QUIT"
}

journey_escape_leaves() {
  e2e_start "$(new_book escape)"
  e2e_wait_for "QUIT"
  press_until ended Escape
  expect_exit_zero
  [ -z "$(e2e_screen | tr -d ' \n')" ] || e2e_fail "the screen is not blank after Esc"
}

journey_missing_configuration() {
  mkdir -p "$E2E_WORK/empty"
  e2e_start "$E2E_WORK/empty"
  e2e_wait_for "Cannot find BBOK.CFG, an essential file."
  [ "$(column_of 11 "Cannot find")" = 20 ] || e2e_fail "the box is not centred"
  [ "$(column_of 12 "Press any key to return to DOS...")" = 20 ] ||
    e2e_fail "the second line is not under the first"
  press_until ended x
  expect_exit 1
}

journey_utf8_chapter() {
  local book entry i
  book=$(new_book utf8)
  e2e_start "$book"
  e2e_wait_for "QUIT"
  for entry in "Moving around: the keys" "Of screens and paper" \
    "A reader's almanac (a long chapter)" "Letters from a journey (UTF-8)"; do
    press_until "bar_on \"$entry\"" Down
  done
  bar_on "Letters from a journey (UTF-8)" || e2e_fail "the highlight is not on the UTF-8 chapter"
  press_until 'shows "Use arrows & Page keys"' Enter
  e2e_wait_for "LETTERS FROM A JOURNEY"
  expect_rows_are_lines "$book/journey.txt" 1 24 1
  shows "║ Zürich         ║ Wednesday     ║ rain, then sun, 12 °C       ║" ||
    e2e_fail "the table row with accents is not shown as written"

  # An ASCII word in a UTF-8 chapter is found on its line.
  press_until 'shows "What are you looking for?"' s
  type_phrase "harbour"
  press_until 'shows "to continue search"' Enter
  [ "$(row 11)" = "$(file_line "$book/journey.txt" 85)" ] || e2e_fail "the hit is not on row 11"
  expect_rows_are_lines "$book/journey.txt" 1 24 75
  press_until '! shows "to continue search"' Space

  # A Cyrillic word typed in small letters finds it in capitals and small;
  # Japanese pasted into the box finds its line.
  press_until 'shows "What are you looking for?"' s
  type_phrase "витоша"
  press_until 'shows "to continue search"' Enter
  [ "$(row 11)" = "$(file_line "$book/journey.txt" 133)" ] || e2e_fail "Витоша is not on row 11"
  press_until '! shows "to continue search"' Space
  press_until 'shows "What are you looking for?"' s
  e2e_tmux set-buffer -- "京都駅"
  e2e_until shown "║ 京都駅" e2e_tmux paste-buffer -p -t "$E2E_TARGET"
  press_until 'shows "to continue search"' Enter
  [ "$(row 11)" = "$(file_line "$book/journey.txt" 148)" ] || e2e_fail "京都駅 is not on row 11"
  press_until '! shows "to continue search"' Space
  press_until 'shows "LETTERS FROM A JOURNEY"' Home

  # Greek, Cyrillic and Japanese are shown as written, the wide characters
  # over two columns each.
  for ((i = 0; i < 12; i++)); do
    shows "Sofia begins the Cyrillic part of the journey." && break
    e2e_keys PageDown
    sleep 0.3
  done
  shows "Скъпа Анна," || e2e_fail "the Cyrillic line is not shown as written"
  press_until 'shows "清水寺, each character two columns wide on the screen; a temple bell, a"' \
    PageDown
  press_until 'shows "λ ψ ω Ж Ф Щ я 京 都 🐈"' End
  e2e_wait_for "the ř of Dvořák as r, € as EUR, and what has no plain form as a small block." 2 ||
    e2e_fail "the letters the code page lacks are not shown as written"
  press_until at_menu Escape
  press_until ended Escape
  expect_exit_zero
}

journey_programs() {
  local book="$E2E_WORK/programs" bin="$E2E_WORK/bin" record="$E2E_WORK/record"
  mkdir -p "$book" "$bin"
  printf '%s\r\n' "Programs" "run from a book" "" "" "" \
    "Hello program" "Batch job" "Missing program" >"$book/bbok.cfg"
  for ((i = 0; i < 42; i++)); do printf '\r\n' >>"$book/bbok.cfg"; done
  printf '%s\r\n' "hello.exe" "job.bat" "gone.com" >>"$book/bbok.cfg"
  cat >"$book/hello.exe" <<'SH'
#!/bin/bash
echo "hello from the program"
read -r -s -n 1
SH
  cat >"$bin/command.com" <<SH
#!/bin/sh
printf '%s\n' "\$#" "\$@" > "$record"
SH
  chmod +x "$book/hello.exe" "$bin/command.com"
  e2e_start "$book" "PATH=$bin:$PATH"
  e2e_wait_for "QUIT"

  # The program's output shows; after its key the menu is back on its entry.
  press_until 'shows "hello from the program"' Enter
  shows "Hello program" && e2e_fail "the menu stayed on screen while the program ran"
  e2e_keys x
  e2e_wait_for "QUIT"
  bar_on "Hello program" || e2e_fail "the highlight is not on the program's entry"

  # The batch entry runs command.com from PATH with "/c" and the name.
  press_until 'bar_on "Batch job"' Down
  press_until '[ -s "$record" ]' Enter
  e2e_wait_for "QUIT"
  [ "$(cat "$record")" = $'1\n/cjob.bat' ] || e2e_fail "command.com got: $(cat "$record")"
  bar_on "Batch job" || e2e_fail "the highlight is not on the batch entry"

  # A program that is not there is reported.
  press_until 'bar_on "Missing program"' Down
  press_until 'shows "CANNOT READ FILE: gone.com"' Enter
  shows "Perhaps it is missing or misplaced." || e2e_fail "the read-error box is incomplete"
  press_until at_menu Escape
  bar_on "Missing program" || e2e_fail "the highlight is not on the missing program"
  press_until ended Escape
  expect_exit_zero
}

journey_sample_book
journey_escape_leaves
journey_missing_configuration
journey_utf8_chapter
journey_programs
echo "journeys: all passed"
