#!/bin/bash
# Printing through the spooler: a stand-in lp first on PATH receives the
# chapter's lines, each ended by CR LF and cut at 255 characters, as one raw
# job, and row 25 says so; a missing lp and one that fails are reported and
# the viewer goes on. An lp in the book's directory is never run, whatever
# PATH says of the current directory. A print that does not finish (Esc, or
# folio ended by a signal) never reaches the end of lp's input: a slow
# stand-in lp, which notes that end when it sees it, is ended first.
source "$(dirname "$0")/lib.sh"
e2e_init printer

book="$E2E_WORK/book"
bin="$E2E_WORK/bin"
mkdir -p "$book" "$bin"
# Three titles, two option lines, 45 entry lines, then the entries' files.
{
  printf 'Printing\nthe test book\n\n\n\nThe chapter\n'
  printf '\n%.0s' $(seq 44)
  printf 'chapter.txt\n'
} >"$book/bbok.cfg"
long=$(printf 'x%.0s' $(seq 300))
printf 'First line\r\n\r\nA line with a tab\tand an e acute \xc3\xa9\r\n%s\r\nLast line' "$long" \
  >"$book/chapter.txt"
expected="$E2E_WORK/expected"
printf 'First line\r\n\r\nA line with a tab\tand an e acute \xc3\xa9\r\n%s\r\nLast line\r\n' \
  "${long:0:255}" >"$expected"

# A stand-in lp: records its arguments and input; BODY decides how it ends.
fake_lp() {
  {
    echo '#!/bin/sh'
    printf 'printf "%%s\\n" "$@" > %q\n' "$E2E_WORK/args"
    printf 'cat > %q\n' "$E2E_WORK/job.part"
    printf 'mv %q %q\n' "$E2E_WORK/job.part" "$E2E_WORK/job"
    echo "$1"
  } >"$bin/lp"
  chmod +x "$bin/lp"
}

# Opens the chapter and answers Y to the print question.
print_chapter() {  # PATH [FIRST-LINE]
  rm -f "$E2E_WORK/job" "$E2E_WORK/args"
  e2e_start "$book" PATH="$1"
  e2e_wait_for "The chapter"
  e2e_keys Enter
  e2e_wait_for "${2:-First line}"
  e2e_keys_until "Do you want a paper copy?" p
  e2e_keys y
}

wait_file() {
  local i
  for ((i = 0; i < 200; i++)); do [ -f "$1" ] && return 0; sleep 0.05; done
  e2e_fail "no $1"
}

leave() {
  e2e_keys_until "The chapter" Escape
  e2e_keys Escape
  local status
  status=$(e2e_wait_exit)
  [ "$status" = 0 ] || e2e_fail "status $status"
  e2e_terminal_normal
}

# The job arrives whole and unchanged.
fake_lp "exit 0"
print_chapter "$bin:/usr/bin:/bin"
wait_file "$E2E_WORK/job"
cmp "$expected" "$E2E_WORK/job" || e2e_fail "the printed bytes differ: $(od -c "$E2E_WORK/job" | head)"
[ "$(cat "$E2E_WORK/args")" = $'-s\n-o\nraw' ] || e2e_fail "lp got: $(cat "$E2E_WORK/args")"
e2e_wait_gone "Do you want a paper copy?"
e2e_wait_for "Printing done: 5 lines went to the printer."
e2e_keys Down
e2e_wait_for "Press [F1]"
leave

# lp fails: its complaint is shown, a key closes the box, the viewer goes on.
fake_lp "echo 'lp: The printer or class does not exist.' >&2; exit 1"
print_chapter "$bin:/usr/bin:/bin"
e2e_wait_for "lp: The printer or class does not exist."
e2e_keys x
e2e_wait_gone "lp: The printer or class does not exist."
e2e_wait_for "First line"
leave

# No lp at all.
print_chapter "$E2E_WORK/nothing-here"
e2e_wait_for "cannot start the print spooler (lp)"
e2e_keys x
e2e_wait_gone "cannot start the print spooler"
e2e_wait_for "First line"
leave

# The book's own lp: PATH's empty entries, "." and a trailing ':' all mean
# the current directory, the book's; the lp found is the one in $bin, or
# none at all.
{
  echo '#!/bin/sh'
  printf 'echo ran > %q\n' "$E2E_WORK/book-lp-ran"
  echo 'cat >/dev/null'
} >"$book/lp"
chmod +x "$book/lp"
fake_lp "exit 0"
for path in ":$bin:/usr/bin:/bin" ".:$bin:/usr/bin:/bin" "$E2E_WORK/nothing-here:"; do
  print_chapter "$path"
  case "$path" in
    "$E2E_WORK"/*) e2e_until shown "could not be printed" true ;;
    *) e2e_until shown "Printing done" true ;;
  esac
  [ -e "$E2E_WORK/book-lp-ran" ] && e2e_fail "PATH=$path ran the book's lp"
  case "$path" in
    "$E2E_WORK"/*) e2e_screen | grep -qF "cannot start the print spooler (lp)" || e2e_fail "PATH=$path" ;;
    *) cmp -s "$expected" "$E2E_WORK/job" || e2e_fail "PATH=$path: the job did not arrive" ;;
  esac
  e2e_keys x
  leave
done
rm -f "$book/lp"

# A slow lp: 4 KiB every 50 ms of a chapter of some 700 KB, noting in
# job.end when its input ends; its process group id in lp.pid.
slow_lp() {
  {
    echo '#!/bin/bash'
    printf 'echo $$ > %q\n' "$E2E_WORK/lp.pid"
    printf 'while [ "$(dd bs=4096 count=1 status=none | tee -a %q | wc -c)" -gt 0 ]; do\n' \
      "$E2E_WORK/job.part"
    echo '  sleep 0.05'
    echo 'done'
    printf 'echo end > %q\n' "$E2E_WORK/job.end"
  } >"$bin/lp"
  chmod +x "$bin/lp"
}
for i in $(seq 1 11000); do printf 'Line %05d of a chapter long enough to print slowly ......\r\n' "$i"; done \
  >"$book/chapter.txt"

# Until lp has read some of the job.
started_slow_print() {
  rm -f "$E2E_WORK/job.part" "$E2E_WORK/job.end" "$E2E_WORK/lp.pid"
  print_chapter "$bin:/usr/bin:/bin" "Line 00001"
  e2e_wait_for "Printing: "
  local i
  for ((i = 0; i < 200; i++)); do [ -s "$E2E_WORK/job.part" ] && return 0; sleep 0.05; done
  e2e_fail "lp read nothing"
}

# Until neither lp nor anything of the process group it leads runs (a
# zombie not yet reaped aside).
wait_lp_gone() {
  local lp i
  lp=$(cat "$E2E_WORK/lp.pid")
  for ((i = 0; i < 400; i++)); do
    ps -e -o pid=,pgid=,stat= |
      awk -v p="$lp" '($1 == p || $2 == p) && $3 !~ /^Z/ { found = 1 } END { exit !found }' ||
      return 0
    sleep 0.05
  done
  e2e_fail "lp ($lp) still runs"
}

slow_lp
# Esc cancels: lp is ended before its input ends, and row 25 says so.
started_slow_print
e2e_keys Escape
e2e_wait_for "Printing cancelled: nothing went to the printer."
wait_lp_gone
[ -e "$E2E_WORK/job.end" ] && e2e_fail "Esc let lp see the end of a cancelled job"
e2e_keys Down
e2e_wait_for "Press [F1]"
leave

# folio ended by a signal mid-print: the terminal is given back, and lp never
# sees the end of its input.
for signal in TERM HUP; do
  started_slow_print
  kill -"$signal" "$(e2e_pid)"
  status=$(e2e_wait_exit)
  [ "$status" != 0 ] || e2e_fail "SIG$signal: folio ended with status 0"
  e2e_terminal_normal
  wait_lp_gone
  [ -e "$E2E_WORK/job.end" ] &&
    e2e_fail "SIG$signal: lp saw the end of the input and took $(wc -c <"$E2E_WORK/job.part") bytes as a job"
done

echo "ok"
