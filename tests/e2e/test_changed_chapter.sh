#!/bin/bash
# A chapter cut short while folio has it open, in the real terminal: End
# ends on the file's last line, Page Up steps back to the first page and
# Home and End stay right; and a chapter cut while the look-ahead counts it
# in place (through a mapping of a long stretch without a line end, which
# the cut makes a SIGBUS) leaves folio running, its End on the last line.
source "$(dirname "$0")/lib.sh"
e2e_init changed_chapter

work="$E2E_WORK/files"
mkdir -p "$work"

# Row N of the screen, its blanks at the end dropped.
row() { e2e_screen | sed -n "${1}p" | sed 's/ *$//'; }
# Sends KEY until rows 1 and 24 show FIRST and LAST.
page_after() {  # KEY FIRST LAST
  E2E_WHAT="$1 to $2 ... $3" e2e_keys_check "[ \"\$(row 1)\" = '$2' ] && [ \"\$(row 24)\" = '$3' ]" "$1"
}
open_chapter() {  # FILE FIRST-ROW
  e2e_run "$work" env TERM=tmux-256color LC_ALL=C.UTF-8 "$E2E_FOLIO" "$1"
  e2e_wait_for "QUIT"
  e2e_keys_until "$2" Enter
  e2e_wait_for "Press [F1] for Help"
}
leave() {
  e2e_keys Escape
  e2e_wait_for "QUIT"
  e2e_keys Escape
  status=$(e2e_wait_exit)
  [ "$status" = 0 ] || e2e_fail "$1: exit status $status"
  e2e_terminal_normal
}

# 2,000 lines of numbers cut to 1,000 bytes: 277 lines are left.
seq 2000 >"$work/numbers.txt"
open_chapter numbers.txt "24"
truncate -s 1000 "$work/numbers.txt"
page_after End 254 277
for last in $(seq 254 -23 24); do page_after PPage $((last - 23)) "$last"; done
page_after Home 1 24
page_after End 254 277
leave "cut before End"

# 2,000 lines of numbers, then 512 MiB without a line end (a hole, which
# costs no disk), then more lines; cut to 1,000 bytes while the look-ahead
# counts the hole.
file="$work/long.txt"
seq 2000 >"$file"
truncate -s $(($(stat -c %s "$file") + (512 << 20))) "$file"
seq 2001 2100 >>"$file"
open_chapter long.txt "24"
truncate -s 1000 "$file"
page_after End 254 277
page_after PPage 231 254
page_after Home 1 24
leave "cut during the look-ahead"

echo "changed chapter: all checks passed"
