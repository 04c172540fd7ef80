# The end-to-end harness, sourced by every tests/e2e/test_*.sh script.
# Each test runs folio (the binary path is the script's $1) in a tmux server
# of its own at 80 x 25 (or the size e2e_size chose) with TERM tmux-256color,
# talks to it with send-keys, reads the screen with capture-pane, and kills
# the server at the end.
#
#   e2e_init NAME                 private server, work directory $E2E_WORK, cleanup trap
#   e2e_size COLUMNS ROWS         the pane size of the next e2e_run (80 x 25 unless set)
#   e2e_start DIR [VAR=VALUE...]  folio in DIR; exit status to a file, then stty -a
#   e2e_run DIR CMD [ARGS...]     the same wrapper around another command
#   e2e_keys KEY...               tmux key names (Enter, Escape, Down, F1, C-c, ...)
#   e2e_type TEXT                 literal characters
#   e2e_mouse_sgr B X Y [M|m]     a mouse report in the extended form (X, Y 1-based)
#   e2e_mouse_x10 B X Y           a mouse report in the classic form
#   e2e_screen / e2e_screen_colors   the pane as text / with colour escapes (-e)
#   e2e_wait_for TEXT [SECONDS]   until the screen shows TEXT (fixed string)
#   e2e_wait_gone TEXT [SECONDS]  until it does not
#   e2e_keys_until TEXT KEY...    sends the keys until the screen shows TEXT
#   e2e_until shown|gone TEXT CMD...  runs CMD until TEXT is shown / gone
#   e2e_keys_check CHECK KEY...  sends the keys until the code CHECK succeeds
#   e2e_click FORM B X Y          a press and release in the form sgr or x10
#   e2e_highlighted               the menu entry under the bar
#   e2e_bar_to TEXT               Down arrows until the bar is on the entry TEXT
#   e2e_wait_exit [SECONDS]       until folio has ended; prints its exit status
#   e2e_until_exit CMD...         runs CMD until folio has ended; prints the status
#   e2e_pid                       folio's process id
#   e2e_terminal_normal           fails unless the pane is back in its normal modes
#   e2e_fail MESSAGE              reports, shows the screen, exits 1
#
# Waits poll the pane every 50 ms; nothing sleeps a fixed time where a poll works.

set -u

E2E_FOLIO=${1:?usage: test_NAME.sh PATH-TO-FOLIO}
case "$E2E_FOLIO" in /*) ;; *) E2E_FOLIO="$PWD/$E2E_FOLIO" ;; esac
export LC_ALL=C.UTF-8
E2E_SOCKET=""
E2E_WORK=""
E2E_TARGET="main"
E2E_COLUMNS=80
E2E_ROWS=25

e2e_init() {
  local name=${1:?e2e_init NAME}
  command -v tmux >/dev/null || { echo "e2e: tmux is not installed" >&2; exit 1; }
  E2E_SOCKET="folio-$$-$name"
  E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/folio-e2e-$name.XXXXXX")
  cat >"$E2E_WORK/tmux.conf" <<'CONF'
set -s escape-time 0
# A test starts its session again and again; the server must not exit in between.
set -s exit-empty off
set -g default-terminal tmux-256color
set -g history-limit 100
set -g status off
CONF
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  if [ -n "$E2E_SOCKET" ]; then
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null
    # kill-server leaves the socket file behind.
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$E2E_SOCKET"
  fi
  [ -n "$E2E_WORK" ] && rm -rf "$E2E_WORK"
  return 0
}

e2e_size() {
  E2E_COLUMNS=${1:?e2e_size COLUMNS ROWS}
  E2E_ROWS=${2:?e2e_size COLUMNS ROWS}
}

e2e_tmux() { tmux -u -L "$E2E_SOCKET" -f "$E2E_WORK/tmux.conf" "$@"; }

e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -n "$E2E_SOCKET" ] && e2e_tmux has-session -t "$E2E_TARGET" 2>/dev/null; then
    echo "--- screen ---" >&2
    e2e_screen >&2
    echo "--------------" >&2
  fi
  exit 1
}

# Runs CMD in DIR inside the pane. Afterwards the wrapper writes the exit
# status to $E2E_WORK/status and `stty -a` of the pane to $E2E_WORK/stty, then
# keeps the pane open so that it can still be looked at.
e2e_run() {
  local dir=${1:?e2e_run DIR CMD...}
  shift
  rm -f "$E2E_WORK/status" "$E2E_WORK/stty"
  {
    echo '#!/bin/bash'
    echo 'ulimit -c 0'
    printf 'cd %q || exit 1\n' "$dir"
    printf '%q ' "$@"
    echo
    printf 'echo $? > %q\n' "$E2E_WORK/status.tmp"
    printf 'stty -a > %q 2>&1\n' "$E2E_WORK/stty"
    printf 'mv %q %q\n' "$E2E_WORK/status.tmp" "$E2E_WORK/status"
    echo 'exec sleep 100000'
  } >"$E2E_WORK/run.sh"
  chmod +x "$E2E_WORK/run.sh"
  e2e_tmux kill-session -t "$E2E_TARGET" 2>/dev/null
  e2e_tmux new-session -d -s "$E2E_TARGET" -x "$E2E_COLUMNS" -y "$E2E_ROWS" \
    "$E2E_WORK/run.sh" ||
    e2e_fail "tmux could not start"
}

# Starts folio in DIR with TERM tmux-256color, a UTF-8 locale and any
# VAR=VALUE settings given.
e2e_start() {
  local dir=${1:?e2e_start DIR [VAR=VALUE...]}
  shift
  e2e_run "$dir" env TERM=tmux-256color LC_ALL=C.UTF-8 "$@" "$E2E_FOLIO"
}

e2e_keys() { e2e_tmux send-keys -t "$E2E_TARGET" "$@"; }
e2e_type() { e2e_tmux send-keys -t "$E2E_TARGET" -l "$1"; }

# Button codes: 0 left, 1 middle, 2 right, 35 motion without a button,
# 64/65 wheel up/down. M is a press or motion, m a release.
e2e_mouse_sgr() {
  local b=$1 x=$2 y=$3 final=${4:-M}
  e2e_tmux send-keys -t "$E2E_TARGET" -l $'\e'"[<$b;$x;$y$final"
}

# The classic form: ESC [ M and three bytes, each the value plus 32; button
# code 3 is a release.
e2e_mouse_x10() {
  local b=$1 x=$2 y=$3
  e2e_tmux send-keys -t "$E2E_TARGET" -H 1b 5b 4d \
    "$(printf '%02x' $((b + 32)))" "$(printf '%02x' $((x + 32)))" "$(printf '%02x' $((y + 32)))"
}

e2e_screen() { e2e_tmux capture-pane -p -t "$E2E_TARGET"; }
e2e_screen_colors() { e2e_tmux capture-pane -p -e -N -t "$E2E_TARGET"; }

e2e_wait_for() {
  local text=$1 seconds=${2:-10} i
  for ((i = 0; i < seconds * 20; i++)); do
    e2e_screen | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  e2e_fail "the screen did not show \"$text\" within ${seconds}s"
}

e2e_wait_gone() {
  local text=$1 seconds=${2:-10} i
  for ((i = 0; i < seconds * 20; i++)); do
    e2e_screen | grep -qF -- "$text" || return 0
    sleep 0.05
  done
  e2e_fail "the screen still showed \"$text\" after ${seconds}s"
}

# folio throws away keys that come while it is busy with long work (a sound
# cue, a window shift), so a key sent then may be dropped. This sends the
# keys again, after 2 s without TEXT, up to 5 times.
e2e_keys_until() {
  local text=$1 try i
  shift
  for ((try = 0; try < 5; try++)); do
    e2e_keys "$@"
    for ((i = 0; i < 40; i++)); do
      e2e_screen | grep -qF -- "$text" && return 0
      sleep 0.05
    done
  done
  e2e_fail "the screen did not show \"$text\" after sending $* five times"
}

# The same for any command (a pointer click, say): runs CMD until the screen
# shows TEXT (MODE shown) or no longer shows it (MODE gone), again after 2 s,
# up to 5 times.
e2e_until() {
  local mode=$1 text=$2 try i
  shift 2
  for ((try = 0; try < 5; try++)); do
    "$@"
    for ((i = 0; i < 40; i++)); do
      if e2e_screen | grep -qF -- "$text"; then
        [ "$mode" = shown ] && return 0
      else
        [ "$mode" = gone ] && return 0
      fi
      sleep 0.05
    done
  done
  e2e_fail "the screen is not $mode \"$text\" after running $* five times"
}

# The text of the menu entry under the bar (black on light grey).
e2e_highlighted() {
  e2e_screen_colors | grep -o $'\e\\[30m\e\\[47m[^\e]*' | head -n 1 |
    sed $'s/^\e\\[30m\e\\[47m//; s/^ *//; s/ *$//'
}

# Moves the menu's bar down to the entry TEXT; a Down arrow that is thrown
# away is sent again after 2 s.
e2e_bar_to() {  # TEXT
  local try i was
  for ((try = 0; try < 20; try++)); do
    was=$(e2e_highlighted)
    [ "$was" = "$1" ] && return 0
    e2e_keys Down
    for ((i = 0; i < 40; i++)); do
      [ "$(e2e_highlighted)" != "$was" ] && break
      sleep 0.05
    done
  done
  e2e_fail "the bar did not reach \"$1\""
}

# The same with a check of any kind, given as code to evaluate: the keys are
# sent again after a second without it, up to five times. The failure names
# $E2E_WHAT, where a test says what it is doing.
e2e_keys_check() {  # CHECK KEY...
  local check=$1 i j
  shift
  for ((i = 0; i < 5; i++)); do
    e2e_keys "$@"
    for ((j = 0; j < 20; j++)); do
      eval "$check" && return 0
      sleep 0.05
    done
  done
  e2e_fail "${E2E_WHAT:-folio}: keys '$*' did not lead to: $check"
}

# A press and release of button B at (X, Y) in either report form.
e2e_click() {  # FORM B X Y
  if [ "$1" = sgr ]; then
    e2e_mouse_sgr "$2" "$3" "$4" M
    e2e_mouse_sgr "$2" "$3" "$4" m
  else
    e2e_mouse_x10 "$2" "$3" "$4"
    e2e_mouse_x10 3 "$3" "$4"
  fi
}

# Runs CMD until folio has ended, again after 2 s, up to 5 times; prints the
# exit status.
e2e_until_exit() {
  local try i
  for ((try = 0; try < 5; try++)); do
    "$@"
    for ((i = 0; i < 40; i++)); do
      [ -f "$E2E_WORK/status" ] && { cat "$E2E_WORK/status"; return 0; }
      sleep 0.05
    done
  done
  e2e_fail "folio did not end after running $* five times"
}

e2e_wait_exit() {
  local seconds=${1:-10} i
  for ((i = 0; i < seconds * 20; i++)); do
    if [ -f "$E2E_WORK/status" ]; then
      cat "$E2E_WORK/status"
      return 0
    fi
    sleep 0.05
  done
  e2e_fail "folio did not end within ${seconds}s"
}

# The pane's first process is the wrapper shell; folio is its child.
e2e_pid() {
  local shell_pid pid i
  shell_pid=$(e2e_tmux display -p -t "$E2E_TARGET" '#{pane_pid}')
  for ((i = 0; i < 100; i++)); do
    pid=$(pgrep -P "$shell_pid" -x "$(basename "$E2E_FOLIO")" | head -n 1)
    [ -n "$pid" ] && { echo "$pid"; return 0; }
    sleep 0.05
  done
  e2e_fail "folio is not running"
}

# After folio has ended: canonical mode, echo, signal keys and CR to NL on;
# the cursor visible, mouse tracking off, the normal screen back and the
# cursor keys and keypad in their normal mode.
e2e_terminal_normal() {
  [ -f "$E2E_WORK/stty" ] || e2e_fail "no stty output: folio has not ended"
  local modes mode state
  modes=$(cat "$E2E_WORK/stty")
  for mode in icanon echo isig icrnl; do
    grep -qE "(^| )$mode( |\$)" <<<"$modes" || e2e_fail "$mode is off after folio: $modes"
  done
  # Each mouse tracking mode and report form has a flag of its own.
  local mouse='#{mouse_standard_flag}#{mouse_button_flag}#{mouse_any_flag}#{mouse_all_flag}'
  state=$(e2e_tmux display -p -t "$E2E_TARGET" \
    "#{cursor_flag} #{alternate_on} $mouse#{mouse_sgr_flag} #{keypad_cursor_flag} #{keypad_flag}")
  [ "$state" = "1 0 00000 0 0" ] ||
    e2e_fail "terminal not restored (cursor, alternate screen, mouse modes, cursor keys," \
      "keypad: $state; want 1 0 00000 0 0)"
}
