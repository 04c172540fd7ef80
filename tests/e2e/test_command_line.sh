#!/bin/bash
# The command line in a real terminal, one case a line: where folio starts,
# its arguments, what it shows (its screen, or text on standard output or
# standard error, with no screen taken) and its exit status. A book named by
# its directory or its bbok.cfg reads its chapters and runs its programs in
# that directory; a directory without bbok.cfg is a book of its text files.
source "$(dirname "$0")/lib.sh"
e2e_init command_line

book="$E2E_WORK/book"
outside="$E2E_WORK/outside"
empty="$E2E_WORK/empty"
mkdir -p "$book" "$outside" "$empty"
{
  printf '%s\r\n' "The command line book" "" "" "no sound" "" "The chapter" "The program"
  printf '\r\n%.0s' $(seq 43)
  printf '%s\r\n' "chapter.txt" "mark.exe"
} >"$book/bbok.cfg"
printf 'A line of the chapter in the book.\r\n' >"$book/chapter.txt"
printf '#!/bin/sh\ntouch ran-here\n' >"$book/mark.exe"
chmod +x "$book/mark.exe"
printf 'The first file.\n' >"$outside/a.txt"
printf 'The second file.\n' >"$outside/b.txt"
mapfile -t many < <(for ((i = 0; i < 46; i++)); do echo a.txt; done)

shows() { e2e_screen | grep -qF -- "$1"; }
at_menu() { shows "QUIT" && ! shows "Press [F1] for Help"; }
# Sends KEY until CHECK holds.
press_until() {  # CHECK KEY
  local i j
  for ((i = 0; i < 5; i++)); do
    e2e_keys "$2"
    for ((j = 0; j < 40; j++)); do
      eval "$1" && return 0
      sleep 0.05
    done
  done
  e2e_fail "$2 did not lead to: $1"
}

# folio in DIR with ARGS, its standard error to a file.
start() {  # DIR ARGS...
  local dir=$1
  shift
  rm -f "$E2E_WORK/stderr"
  e2e_run "$dir" env FOLIO_STDERR="$E2E_WORK/stderr" TERM=tmux-256color LC_ALL=C.UTF-8 \
    bash -c 'exec "$0" "$@" 2>"$FOLIO_STDERR"' "$E2E_FOLIO" "$@"
}
expect_status() {  # LABEL STATUS
  local status
  status=$(e2e_wait_exit 10)
  [ "$status" = "$2" ] || e2e_fail "$1: exit status $status, want $2"
}

# A full screen: TEXT shows, then KEY ends folio with STATUS and the
# terminal is normal again; JOURNEY, when not "-", is run first.
screen_case() {  # LABEL DIR TEXT JOURNEY KEY STATUS -- ARGS...
  local label=$1 dir=$2 text=$3 journey=$4 key=$5 status=$6
  shift 7
  start "$dir" "$@"
  e2e_wait_for "$text"
  [ "$journey" = - ] || "$journey"
  press_until '[ -f "$E2E_WORK/status" ]' "$key"
  expect_status "$label" "$status"
  e2e_terminal_normal
  [ -s "$E2E_WORK/stderr" ] && e2e_fail "$label: standard error has: $(cat "$E2E_WORK/stderr")"
  return 0
}

# No screen: folio ends at once with STATUS; TEXT is on standard output (the
# pane) or is the one line on standard error.
text_case() {  # LABEL DIR out|err TEXT STATUS -- ARGS...
  local label=$1 dir=$2 stream=$3 text=$4 status=$5 err
  shift 6
  start "$dir" "$@"
  expect_status "$label" "$status"
  err=$(cat "$E2E_WORK/stderr")
  if [ "$stream" = out ]; then
    shows "$text" || e2e_fail "$label: the terminal does not show \"$text\""
    [ -z "$err" ] || e2e_fail "$label: standard error has: $err"
  else
    [ "$err" = "$text" ] || e2e_fail "$label: standard error has \"$err\", want \"$text\""
    [ -z "$(e2e_screen | tr -d ' \n')" ] || e2e_fail "$label: something was shown"
  fi
  [ "$(e2e_tmux display -p -t "$E2E_TARGET" '#{alternate_on}')" = 0 ] ||
    e2e_fail "$label: the terminal is left on the alternate screen"
}

# Journeys: the chapter and the program of the book named are found in its
# directory; the chapters of a book of files are the files.
read_chapter() {
  press_until 'shows "A line of the chapter in the book."' Enter
  press_until at_menu Escape
}
run_program() {
  e2e_keys Down
  press_until '[ -f "$book/ran-here" ]' Enter
  e2e_wait_for "QUIT"
  rm -f "$book/ran-here"
  [ -e "$outside/ran-here" ] && e2e_fail "the program ran outside the book"
  return 0
}
read_files() {
  shows "a.txt" && shows "b.txt" || e2e_fail "the files are not the entries"
  press_until 'shows "The first file."' Enter
  press_until at_menu Escape
  e2e_keys Down
  press_until 'shows "The second file."' Enter
  press_until at_menu Escape
}

screen_case "no argument in a book" "$book" "The command line book" read_chapter Escape 0 --
screen_case "a directory" "$outside" "The command line book" read_chapter Escape 0 -- ../book
screen_case "a directory's programs" "$outside" "The command line book" run_program Escape 0 -- "$book"
screen_case "its bbok.cfg" "$outside" "The command line book" read_chapter Escape 0 -- ../book/bbok.cfg
screen_case "two files" "$outside" "a book of 2 chapters" read_files Escape 0 -- a.txt b.txt
screen_case "a directory without bbok.cfg" "$book" "made from the text files of its directory" \
  read_files Escape 0 -- ../outside
screen_case "no argument outside a book" "$outside" "Cannot find BBOK.CFG, an essential file." - x 1 --
text_case "46 files" "$outside" err "folio: 46 files given; a book holds at most 45 chapters" 2 -- "${many[@]}"
text_case "--help" "$outside" out "Usage: folio [DIRECTORY | DIRECTORY/bbok.cfg]" 0 -- --help
text_case "-h" "$outside" out "  -V, --version  show folio's version and end" 0 -- -h
text_case "--version" "$outside" out "folio $(sed -n 's/^project(folio VERSION \([0-9.]*\).*/\1/p' \
  "${FOLIO_SOURCE_DIR:-$(dirname "$0")/../..}/CMakeLists.txt")" 0 -- --version
text_case "--bogus" "$outside" err "folio: unknown option '--bogus' (folio --help lists the options)" 2 -- --bogus
text_case "a missing path" "$outside" err "folio: nosuch.txt: No such file or directory" 2 -- nosuch.txt
text_case "a directory that is no book" "$book" err "folio: cannot read ../empty/bbok.cfg: No such file or directory" 1 -- ../empty
text_case "--check of a book" "$outside" out "../book/bbok.cfg: the book is fine (2 entries)" 0 -- --check ../book
text_case "--check of no book" "$outside" out "../empty/bbok.cfg: missing; folio --make-book ../empty/ writes one" 1 -- --check ../empty
text_case "--check of two" "$outside" err "folio: --check takes one book: a directory or its bbok.cfg" 2 -- --check ../book ../empty
text_case "--make-book of nothing" "$outside" err "folio: --make-book takes one directory, the book's" 2 -- --make-book
text_case "--make-book of no text" "$outside" err "folio: ../empty: no text file to make a book of" 1 -- --make-book ../empty
text_case "--make-book over a book" "$outside" err "folio: ../book/bbok.cfg: already there; --make-book leaves it as it is" 1 -- --make-book ../book

echo "command line: all checks passed"
