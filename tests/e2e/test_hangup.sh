#!/bin/bash
# A terminal that goes away ends folio: its tmux session is killed while
# folio autoscrolls a chapter, waits at the main menu, shows the help page or
# runs a program that hears no signal (which is then killed).
# As the controlling terminal's process, folio is sent SIGHUP and ends with
# it; started with setsid (the terminal is not its controlling one, so no
# signal comes) it must see the hang-up on the terminal itself and end.
source "$(dirname "$0")/lib.sh"
e2e_init hangup

book="$E2E_WORK/book"
mkdir -p "$book"
{
  printf 'Hanging up\r\n\r\n\r\nno sound\r\n\r\nThe chapter\r\nA deaf program\r\n'
  printf '\r\n%.0s' $(seq 43)
  printf 'chapter.txt\r\ndeaf.exe\r\n'
} >"$book/bbok.cfg"
for i in $(seq 1 3000); do printf 'Line %d of the chapter\r\n' "$i"; done >"$book/chapter.txt"
# It hears neither TERM nor HUP, and goes on writing when writes fail.
printf '#!/bin/sh\ntrap "" TERM HUP\necho $$ > %q\nwhile :; do echo "still here"; sleep 0.2; done\n' \
  "$E2E_WORK/deaf.pid" >"$book/deaf.exe"
chmod +x "$book/deaf.exe"

# folio or its program outlives the pane when the test fails: each is ended
# with the test.
left=""
trap '[ -n "$left" ] && kill -KILL $left 2>/dev/null; e2e_cleanup' EXIT

# folio, a child of the pane's shell or of setsid's child.
folio_pid() {
  local shell_pid pid i
  shell_pid=$(e2e_tmux display -p -t "$E2E_TARGET" '#{pane_pid}')
  for ((i = 0; i < 100; i++)); do
    pid=$(pgrep -x "$(basename "$E2E_FOLIO")" -P "$shell_pid,$(pgrep -d, -P "$shell_pid")")
    [ -n "$pid" ] && { echo "$pid"; return 0; }
    sleep 0.05
  done
  e2e_fail "folio is not running"
}

# A zombie has ended too: in a container nobody may reap it.
gone() { ! kill -0 "$1" 2>/dev/null || [ "$(ps -o stat= -p "$1" | cut -c1)" = Z ]; }

at_menu() { e2e_wait_for "The chapter"; }
autoscrolling() {
  at_menu
  e2e_keys_until "Line 1 of the chapter" Enter
  e2e_keys 9
  e2e_wait_gone "Line 1 of the chapter" 5
}
in_program() {
  at_menu
  e2e_bar_to "A deaf program"
  e2e_keys_until "still here" Enter
}
in_help() {
  at_menu
  e2e_keys_until "Line 1 of the chapter" Enter
  e2e_keys_until "HELP SCREEN" F1
}

hang_up() {  # HOW PLACE
  local how=$1 place=$2 pid i
  if [ "$how" = setsid ]; then
    e2e_run "$book" env TERM=tmux-256color LC_ALL=C.UTF-8 setsid -w "$E2E_FOLIO"
  else
    e2e_start "$book"
  fi
  "$place"
  pid=$(folio_pid)
  left=$pid
  if [ "$how" = setsid ]; then
    [ "$(ps -o tty= -p "$pid" | tr -d ' ')" = "?" ] || e2e_fail "setsid: folio has a terminal"
  fi
  [ "$place" = in_program ] && left="$pid $(cat "$E2E_WORK/deaf.pid")"
  e2e_tmux kill-session -t "$E2E_TARGET"
  for pid in $left; do
    for ((i = 0; i < 100; i++)); do
      gone "$pid" && break
      sleep 0.05
    done
    gone "$pid" || e2e_fail "$how, $place: $(ps -o args= -p "$pid") still runs 5 s after the hang-up"
  done
  left=""
}

for how in controlling setsid; do
  for place in autoscrolling at_menu in_help in_program; do
    hang_up "$how" "$place"
  done
done

echo "ok"
