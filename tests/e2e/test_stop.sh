#!/bin/bash
# A stop from outside (SIGTSTP) gives the terminal back as an exit does, and
# the continue takes it again and draws the screen at once, exactly as it
# was, at the size the terminal has by then; keys work after it. On a
# terminal of 16 colours (tmux-256color) and one of 8 (screen), taller than
# the screen, so that a scroll region left at the screen's 25 rows would show.
source "$(dirname "$0")/lib.sh"
e2e_init stop

book="$E2E_WORK/book"
mkdir -p "$book"
{
  printf 'Stopping\r\n\r\n\r\nno sound\r\n\r\nThe chapter\r\n'
  printf '\r\n%.0s' $(seq 44)
  printf 'chapter.txt\r\n'
} >"$book/bbok.cfg"
for i in $(seq 1 3000); do printf 'Line %d of the chapter\r\n' "$i"; done >"$book/chapter.txt"

# A stop only takes effect in a process group with a parent outside it, as
# under a shell with job control: folio runs as such a job of its own.
cat >"$E2E_WORK/job.py" <<'PY'
import os, signal, sys
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    os.tcsetpgrp(0, os.getpid())
    os.execvp(sys.argv[1], sys.argv[1:])
os.setpgid(pid, pid)
os.tcsetpgrp(0, pid)
_, status = os.waitpid(pid, 0)
os.tcsetpgrp(0, os.getpgrp())
code = os.waitstatus_to_exitcode(status)
sys.exit(128 - code if code < 0 else code)  # a signal's end as a shell gives it
PY

# folio under the job runner under the pane's shell.
job_pid() {
  local shell_pid job pid
  shell_pid=$(e2e_tmux display -p -t "$E2E_TARGET" '#{pane_pid}')
  job=$(pgrep -P "$shell_pid" | head -n 1)
  pid=$([ -n "$job" ] && pgrep -P "$job" -x "$(basename "$E2E_FOLIO")" | head -n 1)
  [ -n "$pid" ] || e2e_fail "folio is not running"
  echo "$pid"
}

pane_modes() { stty -a -F "$(e2e_tmux display -p -t "$E2E_TARGET" '#{pane_tty}')"; }
# Cursor shown, any-motion mouse tracking, alternate screen, keypad mode.
pane_flags() {
  e2e_tmux display -p -t "$E2E_TARGET" '#{cursor_flag} #{mouse_any_flag} #{alternate_on} #{keypad_flag}'
}
wait_flags() {  # WANT WHAT
  local i
  for ((i = 0; i < 100; i++)); do
    [ "$(pane_flags)" = "$1" ] && return 0
    sleep 0.05
  done
  e2e_fail "$2: cursor, mouse, alternate screen, keypad are $(pane_flags), want $1"
}
# The terminal is given back just before folio stops itself.
wait_stopped() {  # PID WHAT
  local i
  for ((i = 0; i < 100; i++)); do
    [ "$(ps -o stat= -p "$1" | cut -c1)" = T ] && return 0
    sleep 0.05
  done
  e2e_fail "$2: folio did not stop"
}
# The terminal scrolls all of its 30 rows again.
whole_region() {  # WHAT
  local region
  region=$(e2e_tmux display -p -t "$E2E_TARGET" '#{scroll_region_upper} #{scroll_region_lower}')
  [ "$region" = "0 29" ] || e2e_fail "$1: the scroll region is rows $region, want 0 29"
}
has_mode() { grep -qE "(^| )$1( |;|$)" <<<"$2"; }
# Polls until the pane shows SCREEN exactly, colours and all (CAPTURE is
# e2e_screen_colors or e2e_screen).
wait_screen() {  # CAPTURE SCREEN WHAT
  local i
  for ((i = 0; i < 100; i++)); do
    [ "$("$1")" = "$2" ] && return 0
    sleep 0.05
  done
  diff <(echo "$2") <("$1") >&2
  e2e_fail "$3: the screen is not as it was"
}

for term in tmux-256color screen; do
  e2e_run "$book" python3 "$E2E_WORK/job.py" env TERM="$term" LC_ALL=C.UTF-8 "$E2E_FOLIO"
  e2e_tmux resize-window -t "$E2E_TARGET" -x 80 -y 30
  e2e_wait_for "The chapter"
  e2e_keys_until "Line 1 of the chapter" Enter
  e2e_keys_until "Line 47 of the chapter" PageDown
  before=$(e2e_screen_colors)
  before_text=$(e2e_screen)
  pid=$(job_pid)

  kill -s TSTP "$pid"
  wait_flags "1 0 0 0" "$term, stopped"
  wait_stopped "$pid" "$term"
  whole_region "$term, stopped"
  modes=$(pane_modes)
  for mode in icanon echo icrnl isig; do
    has_mode "$mode" "$modes" || e2e_fail "$term, stopped: $mode is off: $modes"
  done

  kill -s CONT "$pid"
  wait_flags "0 1 1 1" "$term, continued"
  wait_screen e2e_screen_colors "$before" "$term, continued"
  modes=$(pane_modes)
  for mode in -icanon -echo -icrnl -isig; do
    has_mode "$mode" "$modes" || e2e_fail "$term, continued: want $mode: $modes"
  done

  # Made wider while stopped: the continue finds the new size and centres
  # the screen in it; back at the old size the screen is as it was.
  kill -s TSTP "$pid"
  wait_flags "1 0 0 0" "$term, stopped again"
  wait_stopped "$pid" "$term, stopped again"
  e2e_tmux resize-window -t "$E2E_TARGET" -x 100 -y 30
  kill -s CONT "$pid"
  wait_screen e2e_screen "$(sed 's/^./          &/' <<<"$before_text")" "$term, continued wider"
  e2e_tmux resize-window -t "$E2E_TARGET" -x 80 -y 30
  wait_screen e2e_screen_colors "$before" "$term, narrower again"
  e2e_keys_until "Line 3000 of the chapter" End
  e2e_keys_until "The chapter" Escape
  status=$(e2e_until_exit e2e_keys Escape)
  [ "$status" = 0 ] || e2e_fail "$term: status $status after the stop"
  e2e_terminal_normal
  whole_region "$term, after the end"
done

# A request to end sent to folio while it is stopped is acted on when it is
# continued, as a shell's kill does: the terminal, given back at the stop,
# stays normal.
e2e_run "$book" python3 "$E2E_WORK/job.py" env TERM=tmux-256color LC_ALL=C.UTF-8 "$E2E_FOLIO"
e2e_tmux resize-window -t "$E2E_TARGET" -x 80 -y 30
e2e_wait_for "The chapter"
e2e_keys_until "Line 1 of the chapter" Enter
pid=$(job_pid)
kill -s TSTP "$pid"
wait_flags "1 0 0 0" "stopped before the request"
wait_stopped "$pid" "stopped before the request"
kill -s TERM "$pid"
kill -s CONT "$pid"
status=$(e2e_wait_exit)
[ "$status" = 143 ] || e2e_fail "SIGTERM while stopped: status $status, want 143"
e2e_terminal_normal
whole_region "SIGTERM while stopped"

echo "ok"
