#!/bin/bash
# The terminal around folio: it refuses terminals it cannot drive, and every
# way it ends (a key, a request to end from outside, a crash) leaves the
# terminal in its normal mode.
source "$(dirname "$0")/lib.sh"
e2e_init terminal

empty="$E2E_WORK/empty"  # no bbok.cfg: folio shows its missing-file box and waits
mkdir -p "$empty"
box="Cannot find BBOK.CFG, an essential file."

# Refusals: a clear message on standard error and a failing status.
expect_refusal() {  # DESCRIPTION MESSAGE-PART COMMAND...
  local what=$1 message=$2
  shift 2
  e2e_run "$empty" "$@"
  local status
  status=$(e2e_wait_exit)
  [ "$status" != 0 ] || e2e_fail "$what: status 0"
  e2e_wait_for "$message" 2
  e2e_terminal_normal
}
expect_refusal "TERM=dumb" "cannot move the cursor" env TERM=dumb "$E2E_FOLIO"
expect_refusal "unknown TERM" 'unknown terminal type "no-such-terminal"' \
  env TERM=no-such-terminal "$E2E_FOLIO"
expect_refusal "TERM with a control code" 'unknown terminal type "?[31mred"' \
  env TERM=$'\e[31mred' "$E2E_FOLIO"
expect_refusal "TERM unset" "TERM is not set" env -u TERM "$E2E_FOLIO"
expect_refusal "stdin from a pipe" "standard input and output must be a terminal" \
  bash -c 'echo | "$0"' "$E2E_FOLIO"
expect_refusal "stdout to a file" "standard input and output must be a terminal" \
  bash -c '"$0" > /dev/null' "$E2E_FOLIO"

# No terminal at all.
out=$(cd "$empty" && "$E2E_FOLIO" </dev/null 2>&1 >/dev/null)
status=$?
[ "$status" != 0 ] || e2e_fail "without a terminal: status 0"
grep -q "folio: standard input and output must be a terminal" <<<"$out" ||
  e2e_fail "without a terminal: message was \"$out\""

# A key closes the box and folio ends with status 1: the book was not read.
e2e_start "$empty"
e2e_wait_for "$box"
e2e_keys x
status=$(e2e_wait_exit)
[ "$status" = 1 ] || e2e_fail "ending with a key: status $status, want 1"
e2e_terminal_normal

# Resizing: a smaller terminal shows what fits and a notice on its last row;
# a larger one shows the screen centred; each change redraws at once.
e2e_start "$empty"
e2e_wait_for "$box"
at_80x25=$(e2e_screen | grep -nF "$box")
e2e_tmux resize-window -t "$E2E_TARGET" -x 60 -y 20
e2e_wait_for "folio needs a terminal of 80 x 24; this one is 60 x 20" 5
[ "$(e2e_screen | tail -n 1 | grep -c 'folio needs')" = 1 ] || e2e_fail "the notice is not on the last row"
e2e_screen_colors | tail -n 1 | grep -qE $'\e\\[([0-9;]*;)?7[;m]' || e2e_fail "the notice is not in reverse"
e2e_tmux resize-window -t "$E2E_TARGET" -x 100 -y 30
e2e_wait_gone "folio needs a terminal" 5
e2e_wait_for "$box" 5
# 100 x 30: the screen's rows 1 to 25 stand on rows 3 to 27, its columns on 11 to 90.
centred=$(e2e_screen | grep -nF "$box" | sed 's/^\([0-9]*\):/\1 /')
want_row=$(( ${at_80x25%%:*} + 2 ))
[ "${centred%% *}" = "$want_row" ] || e2e_fail "the screen is not centred down: $centred"
line=$(e2e_screen | sed -n "${want_row}p")
[ "${line:0:10}" = "          " ] || e2e_fail "the screen is not centred across: '$line'"
[ -z "$(e2e_screen | sed -n '1,2p;28,30p' | tr -d ' ')" ] || e2e_fail "rows around the screen are not blank"
e2e_tmux resize-window -t "$E2E_TARGET" -x 80 -y 25
e2e_keys x
status=$(e2e_wait_exit)
[ "$status" = 1 ] || e2e_fail "after resizing: status $status, want 1"
e2e_terminal_normal

# Every signal whose default ends the process ends folio with that signal,
# and the terminal normal: the requests to end (SIGPIPE too, when another
# process sends it), those the kernel sends for a limit reached, the
# crashes, the real-time signals. Each is sent where folio
# waits for a key (its missing-file box, the main menu) and some while a
# chapter scrolls by itself, busy in its waits.
book="$E2E_WORK/book"
mkdir -p "$book"
{
  printf 'Signals\r\n\r\n\r\nno sound\r\n\r\nThe chapter\r\n'
  printf '\r\n%.0s' $(seq 44)
  printf 'chapter.txt\r\n'
} >"$book/bbok.cfg"
for i in $(seq 1 3000); do printf 'Line %d of the chapter\r\n' "$i"; done >"$book/chapter.txt"

at_box() {
  e2e_start "$empty"
  e2e_wait_for "$box"
}
at_menu() {
  e2e_start "$book"
  e2e_wait_for "The chapter"
}
autoscrolling() {
  at_menu
  e2e_keys_until "Line 1 of the chapter" Enter
  e2e_keys 9
  e2e_wait_gone "Line 1 of the chapter" 5
}

signals_at() {  # PLACE SIGNAL...
  local place=$1 signal status want
  shift
  for signal in "$@"; do
    "$place"
    kill -s "$signal" "$(e2e_pid)"
    status=$(e2e_wait_exit)
    want=$((128 + $(kill -l "$signal")))
    [ "$status" = "$want" ] || e2e_fail "SIG$signal $place: status $status, want $want"
    e2e_terminal_normal
  done
}
signals_at at_box TERM HUP INT SEGV ABRT
signals_at at_menu TERM HUP INT QUIT USR1 USR2 PIPE ALRM VTALRM PROF XCPU XFSZ IO PWR STKFLT \
  TRAP SYS SEGV ABRT BUS FPE ILL RTMIN+1 RTMAX
signals_at autoscrolling QUIT USR1 ALRM BUS RTMIN+1

echo "ok"
