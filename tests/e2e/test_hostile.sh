#!/bin/bash
# Books whose files are not regular files, in the real terminal: a chapter
# that is /dev/zero, a FIFO, a directory or a link to a device gives the
# read-error box at once, and one whose reads would wait leaves the keys
# working; a bbok.cfg that is a FIFO, a directory or a link to
# /dev/zero gives the missing-file box; a 200 MB line without a line end is
# read up to its maximum and passed over without being held in memory.
source "$(dirname "$0")/lib.sh"
e2e_init hostile

missing_box="Cannot find BBOK.CFG, an essential file."

# A book of one entry whose file is NAME.
one_entry_book() {  # DIR NAME
  mkdir -p "$1"
  {
    printf 'A hostile book\r\n\r\n\r\nno sound\r\n\r\nThe chapter\r\n'
    printf '\r\n%.0s' $(seq 44)
    printf '%s\r\n' "$2"
  } >"$1/bbok.cfg"
}

# Seconds since the epoch, with milliseconds.
now() { date +%s.%N; }
# Fails unless less than LIMIT seconds have passed since START.
within() {  # START LIMIT WHAT
  awk -v s="$1" -v e="$(now)" -v l="$2" 'BEGIN { exit !(e - s < l) }' ||
    e2e_fail "$3 took longer than $2 s"
}

# The entry's file is not a regular file: the read-error box, and the menu
# after a key.
for kind in zero fifo directory device-link; do
  book="$E2E_WORK/entry-$kind"
  case $kind in
    zero) one_entry_book "$book" /dev/zero; name=/dev/zero ;;
    fifo) one_entry_book "$book" pipe; mkfifo "$book/pipe"; name=pipe ;;
    directory) one_entry_book "$book" folder; mkdir "$book/folder"; name=folder ;;
    device-link) one_entry_book "$book" urandom; ln -s /dev/urandom "$book/urandom"; name=urandom ;;
  esac
  e2e_start "$book"
  e2e_wait_for "The chapter"
  start=$(now)
  e2e_keys_until "CANNOT READ FILE: $name" Enter
  within "$start" 3 "the read-error box for $kind"
  e2e_keys_until "The chapter" x
  e2e_keys Escape
  status=$(e2e_wait_exit)
  [ "$status" = 0 ] || e2e_fail "$kind: exit status $status"
done

# A "regular" file whose reads wait (the kernel's log, read by root): the
# read-error box when nothing can be read at once, or, with messages
# waiting, the chapter of them up to where a read would wait; either way the
# keys act and the menu comes back.
if [ "$(id -u)" = 0 ] && [ -r /proc/kmsg ]; then
  book="$E2E_WORK/entry-kmsg"
  one_entry_book "$book" kmsg
  ln -s /proc/kmsg "$book/kmsg"
  e2e_start "$book"
  e2e_wait_for "The chapter"
  shown=""
  for try in 1 2 3 4 5; do
    e2e_keys Enter
    for ((i = 0; i < 40; i++)); do
      screen=$(e2e_screen)
      grep -qF "CANNOT READ FILE: kmsg" <<<"$screen" && shown=box
      grep -qF "Use arrows & Page keys" <<<"$screen" && shown=chapter
      [ -n "$shown" ] && break 2
      sleep 0.05
    done
  done
  [ -n "$shown" ] || e2e_fail "the kernel's log was neither refused nor shown"
  e2e_keys_until "The chapter" Escape
  e2e_keys Escape
  status=$(e2e_wait_exit)
  [ "$status" = 0 ] || e2e_fail "kernel log: exit status $status"
fi

# bbok.cfg itself is not a regular file: the missing-file box, then the end.
for kind in fifo directory zero-link; do
  book="$E2E_WORK/config-$kind"
  mkdir -p "$book"
  case $kind in
    fifo) mkfifo "$book/bbok.cfg" ;;
    directory) mkdir "$book/bbok.cfg" ;;
    zero-link) ln -s /dev/zero "$book/bbok.cfg" ;;
  esac
  e2e_start "$book"
  e2e_wait_for "$missing_box" 3
  e2e_keys x
  status=$(e2e_wait_exit)
  [ "$status" = 1 ] || e2e_fail "bbok.cfg as $kind: exit status $status, want 1"
  e2e_terminal_normal
done

# 200 MB without a line end (a sparse file, so it costs no disk), then one
# more line. Folio's peak memory stays far below the line's size.
book="$E2E_WORK/endless"
one_entry_book "$book" endless.txt
printf 'ENDLESS' >"$book/endless.txt"
truncate -s 200M "$book/endless.txt"
printf '\nthe line after it\r\n' >>"$book/endless.txt"
e2e_start "$book"
e2e_wait_for "The chapter"
e2e_keys_until "the line after it" Enter
[ "$(e2e_screen | sed -n 1p | sed 's/ *$//')" = "ENDLESS" ] || e2e_fail "the endless line's start is not on row 1"
[ "$(e2e_screen | sed -n 2p | sed 's/ *$//')" = "the line after it" ] || e2e_fail "row 2 is not the next line"
peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$(e2e_pid)/status")
[ -n "$peak" ] && [ "$peak" -lt 100000 ] || e2e_fail "peak memory ${peak:-unknown} kB while reading a 200 MB line"
e2e_keys Escape
e2e_wait_for "The chapter"
e2e_keys Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "endless line: exit status $status"
e2e_terminal_normal

echo "ok"
