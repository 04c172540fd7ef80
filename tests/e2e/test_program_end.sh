#!/bin/bash
# folio asked to end while a program that an entry runs has the terminal: the
# request goes on to the program, which is killed when it does not end, and
# folio ends with the request's signal. Nothing of the program is left to
# write onto the shell afterwards, and the terminal is normal. A program that
# ends on the request has the time it needs to tidy up.
source "$(dirname "$0")/lib.sh"
e2e_init program_end

book="$E2E_WORK/book"
mkdir -p "$book"
{
  printf 'Programs\r\n\r\n\r\nno sound\r\n\r\nDeaf\r\nNoted\r\nTidy\r\n'
  printf '\r\n%.0s' $(seq 42)
  printf 'deaf.exe\r\nnoted.exe\r\ntidy.exe\r\n'
} >"$book/bbok.cfg"
# Each program notes its id, then writes a line now and then until it is killed.
program() {  # NAME TRAPS
  printf '#!/bin/sh\n%s\necho $$ > %q\nn=0\n' "$2" "$E2E_WORK/$1.pid"
  printf 'while :; do n=$((n + 1)); echo "%s $n"; sleep 0.2; done\n' "$1"
}
program deaf "trap '' TERM HUP" >"$book/deaf.exe"
program noted "trap 'echo asked >> $E2E_WORK/noted.log' TERM; trap '' HUP" >"$book/noted.exe"
program tidy "trap 'sleep 0.5; echo tidied > $E2E_WORK/tidy.log; exit 3' TERM" >"$book/tidy.exe"
chmod +x "$book"/*.exe

# A program left running when the test fails is ended with it.
trap 'for f in "$E2E_WORK"/*.pid; do [ -f "$f" ] && kill -KILL "$(cat "$f")" 2>/dev/null; done
  e2e_cleanup' EXIT

gone() { ! kill -0 "$1" 2>/dev/null || [ "$(ps -o stat= -p "$1" | cut -c1)" = Z ]; }
wait_gone_pid() {  # PID WHAT
  local i
  for ((i = 0; i < 100; i++)); do
    gone "$1" && return 0
    sleep 0.05
  done
  e2e_fail "$2: still running after 5 s"
}
# Processes on the pane's terminal other than the pane's own.
others() {
  local tty shell
  tty=$(e2e_tmux display -p -t "$E2E_TARGET" '#{pane_tty}')
  shell=$(e2e_tmux display -p -t "$E2E_TARGET" '#{pane_pid}')
  ps -t "${tty#/dev/}" -o pid=,stat= | awk -v shell="$shell" '$1 != shell && $2 !~ /^Z/'
}

# Opens the entry ENTRY and waits for its program NAME's second line.
run_program() {  # NAME ENTRY
  rm -f "$E2E_WORK"/*.pid "$E2E_WORK"/*.log
  e2e_start "$book" PATH="$book:$PATH"
  e2e_wait_for "Deaf"
  e2e_bar_to "$2"
  e2e_keys_until "$1 2" Enter
  [ -f "$E2E_WORK/$1.pid" ] || e2e_fail "$1 has not noted its id"
}

# After folio has ended with WANT: the program is gone, then every process
# it started, and the shell's screen stays as folio left it.
ended_clean() {  # NAME WANT
  local status screen i
  status=$(e2e_wait_exit 10)
  [ "$status" = "$2" ] || e2e_fail "$1: folio ended with status $status, want $2"
  screen=$(e2e_screen)
  wait_gone_pid "$(cat "$E2E_WORK/$1.pid")" "$1, after folio ended"
  for ((i = 0; i < 100; i++)); do
    [ -z "$(others)" ] && break
    sleep 0.05
  done
  [ -z "$(others)" ] || e2e_fail "$1: processes still on the terminal: $(others)"
  [ "$(e2e_screen)" = "$screen" ] || e2e_fail "$1: something wrote onto the shell after folio"
  e2e_terminal_normal
}

# The request is not heard: the program is killed after its grace.
run_program deaf Deaf
kill -s TERM "$(e2e_pid)"
ended_clean deaf 143

# Asked again while the program is being ended: folio ends at once, and
# takes the program with it.
run_program noted Noted
pid=$(e2e_pid)
kill -s TERM "$pid"
for ((i = 0; i < 100; i++)); do
  grep -q asked "$E2E_WORK/noted.log" 2>/dev/null && break
  sleep 0.05
done
grep -q asked "$E2E_WORK/noted.log" || e2e_fail "noted: the request did not reach the program"
kill -s HUP "$pid"
ended_clean noted 143

# The program ends on the request, after tidying up.
run_program tidy Tidy
kill -s TERM "$(e2e_pid)"
ended_clean tidy 143
[ "$(cat "$E2E_WORK/tidy.log" 2>/dev/null)" = tidied ] || e2e_fail "tidy: the program could not tidy up"

# The terminal hangs up: folio is sent SIGHUP and passes it on to a program
# that does not hear it either.
run_program deaf Deaf
pid=$(e2e_pid)
e2e_tmux kill-session -t "$E2E_TARGET"
wait_gone_pid "$pid" "folio, after the hang-up"
wait_gone_pid "$(cat "$E2E_WORK/deaf.pid")" "deaf, after the hang-up"

echo "ok"
