#!/bin/bash
# Making a book as a newcomer would: chapters in a directory, folio
# --make-book writes its bbok.cfg, folio --check finds it fine, and folio
# in a real terminal shows the entries made from the chapters' first lines
# and opens a chapter, one of a name longer than 12 characters too. Then a
# directory of odd things (a FIFO, a link loop, names with an escape and a
# line end): --make-book, --check and folio DIR each end promptly, name
# the odd files with their control bytes escaped, and write nothing but
# bbok.cfg.
source "$(dirname "$0")/lib.sh"
e2e_init make_book

book="$E2E_WORK/Lighthouse"
mkdir -p "$book"
printf 'Part one: the light\r\n\r\nThe keeper climbed the stairs at dusk.\r\n' >"$book/light.txt"
printf '\n\nPart two: the storm\n\nThe wind came round to the north.\n' >"$book/storm.txt"
printf 'Part three: the ship\nA sail, at last, at first light.\n' >"$book/the-ship-at-dawn.txt"

# Runs folio outside the terminal: its status, standard output and error.
tool() {  # ARGS...
  "$E2E_FOLIO" "$@" >"$E2E_WORK/out" 2>"$E2E_WORK/err"
  echo $?
}

status=$(cd "$E2E_WORK" && tool --make-book Lighthouse)
[ "$status" = 0 ] || e2e_fail "--make-book: status $status: $(cat "$E2E_WORK/err")"
[ "$(cat "$E2E_WORK/out")" = "wrote Lighthouse/bbok.cfg: a book of 3 chapters" ] ||
  e2e_fail "--make-book said: $(cat "$E2E_WORK/out")"
[ "$(sed -n '6p;51p' "$book/bbok.cfg" | tr -d '\r')" = "Part one: the light
light.txt" ] || e2e_fail "bbok.cfg holds: $(cat -A "$book/bbok.cfg")"

status=$(cd "$E2E_WORK" && tool --check Lighthouse)
[ "$status" = 0 ] || e2e_fail "--check: status $status: $(cat "$E2E_WORK/out")"
[ "$(tail -n 1 "$E2E_WORK/out")" = "Lighthouse/bbok.cfg: the book is fine (3 entries)" ] ||
  e2e_fail "--check said: $(cat "$E2E_WORK/out")"

e2e_start "$book"
e2e_wait_for "Lighthouse"
e2e_wait_for "a book of 3 chapters"
e2e_wait_for "Part two: the storm"
e2e_bar_to "Part three: the ship"
e2e_keys_until "A sail, at last, at first light." Enter
e2e_keys_until "Part one: the light" Escape
e2e_keys Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "after the chapter: status $status"
e2e_terminal_normal

# ---------------------------------------------------------------- odd files

odd="$E2E_WORK/odd"
mkdir -p "$odd"
mkfifo "$odd/fifo"$'\e'"[2J"
ln -s loop "$odd/loop"
printf 'A chapter among odd things\n' >"$odd/chapter.txt"
printf 'text\n' >"$odd/two"$'\n'"lines.txt"
printf '\0\1\2' >"$odd/data.bin"
before=$(ls -A "$odd" | sort)

status=$(cd "$E2E_WORK" && timeout 10 "$E2E_FOLIO" --make-book odd 2>&1 >/dev/null | cat -v >"$E2E_WORK/err"; echo "${PIPESTATUS[0]}")
[ "$status" = 0 ] || e2e_fail "--make-book of odd files: status $status"
grep -qF 'folio: odd/fifo\x1b[2J: left out: a FIFO, not a regular file' "$E2E_WORK/err" ||
  e2e_fail "the FIFO is not named escaped: $(cat "$E2E_WORK/err")"
grep -qF 'folio: odd/loop: left out: a symbolic link that leads round in a loop' "$E2E_WORK/err" ||
  e2e_fail "the loop is not named: $(cat "$E2E_WORK/err")"
grep -qF 'folio: odd/two\nlines.txt: left out:' "$E2E_WORK/err" ||
  e2e_fail "the name with a line end is not named escaped: $(cat "$E2E_WORK/err")"
grep -q '\^\[' "$E2E_WORK/err" && e2e_fail "an escape reached the terminal: $(cat "$E2E_WORK/err")"
[ "$(ls -A "$odd" | sort)" = "$(printf '%s\nbbok.cfg' "$before" | sort)" ] ||
  e2e_fail "more than bbok.cfg was written: $(ls -A "$odd")"

status=$(cd "$E2E_WORK" && timeout 10 "$E2E_FOLIO" --check odd >"$E2E_WORK/out"; echo $?)
[ "$status" = 0 ] || e2e_fail "--check of the odd book: status $status: $(cat "$E2E_WORK/out")"

# The same directory read as a book of its files, bbok.cfg gone again.
rm "$odd/bbok.cfg"
e2e_run "$E2E_WORK" env TERM=tmux-256color LC_ALL=C.UTF-8 "$E2E_FOLIO" odd
e2e_wait_for "made from the text files of its directory"
e2e_wait_for "chapter.txt"
e2e_keys_until "A chapter among odd things" Enter
e2e_keys_until "QUIT" Escape
e2e_keys Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "the book of odd files: status $status"
e2e_terminal_normal

echo "make book: all checks passed"
