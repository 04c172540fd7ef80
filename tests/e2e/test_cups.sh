#!/bin/bash
# Printing through a real CUPS spooler: a private cupsd in the work directory,
# listening on a Unix socket of its own, with raw queues whose backend appends
# each job to a file. folio prints a chapter through lp, and the file must hold
# the chapter's lines, each cut at 255 bytes and ended by CR LF, byte for byte:
# one job per Y, none for N, the queue taken from LPDEST or else PRINTER.
source "$(dirname "$0")/lib.sh"

# Without the spooler the test cannot run: CI must have it, elsewhere the
# test is skipped. folio finds lp on PATH; the daemon and the admin tools may
# be in sbin, and the daemon needs its helper that starts backends.
cups_tool() {
  case "$1" in
    lp) command -v lp ;;
    cups-exec) [ -x /usr/lib/cups/daemon/cups-exec ] && echo /usr/lib/cups/daemon/cups-exec ;;
    *) PATH="$PATH:/usr/sbin:/sbin" command -v "$1" ;;
  esac
}
for tool in cupsd cups-exec lpadmin lpstat lp; do
  [ -n "$(cups_tool "$tool")" ] && continue
  case "${CI:-}" in
    "" | false | 0)
      echo "skipped: $tool is not installed (bash scripts/install-deps.sh print)"
      exit 0
      ;;
    *)
      echo "FAIL: $tool is not installed; CI needs CUPS (bash scripts/install-deps.sh print)" >&2
      exit 1
      ;;
  esac
done
CUPSD=$(cups_tool cupsd)
LPADMIN=$(cups_tool lpadmin)
LPSTAT=$(cups_tool lpstat)

# Nothing from the caller's printing setup may reach folio or the clients.
unset LPDEST PRINTER CUPS_SERVER
e2e_init cups
# The backend runs as the spooler's user, which must reach its files in here
# whatever the caller's umask.
chmod 711 "$E2E_WORK"
umask 022
if [ "$(id -u)" -eq 0 ]; then
  dir=$(dirname "$E2E_WORK")
  while [ "$dir" != / ]; do
    case $(stat -L -c %A "$dir") in
      *[xt]) ;;
      *) e2e_fail "the spooler's user lp cannot reach $E2E_WORK: $dir is closed to others" ;;
    esac
    dir=$(dirname "$dir")
  done
fi

cups="$E2E_WORK/cups"
sock="$cups/run/cups.sock"
out="$cups/out"
cups_pid=""
((${#sock} < 100)) || e2e_fail "the work directory's path is too long for a socket: $sock"

cups_alive() {  # PID; a reaped or zombie process is not
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ $state != Z* ]]
}

# Stops cupsd and reaps it; by force when it takes longer than 10 s.
cups_stop() {
  [ -n "$cups_pid" ] || return 0
  local i
  kill -TERM "$cups_pid" 2>/dev/null
  for ((i = 0; i < 200; i++)); do
    cups_alive "$cups_pid" || break
    sleep 0.05
  done
  cups_alive "$cups_pid" && kill -KILL "$cups_pid" 2>/dev/null
  wait "$cups_pid" 2>/dev/null
  cups_pid=""
}
# tmux leaves its socket behind after kill-server; it goes with the rest.
cups_cleanup() {
  cups_stop
  e2e_cleanup
  [ -n "$E2E_SOCKET" ] && rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$E2E_SOCKET"
  return 0
}
trap cups_cleanup EXIT

cups_fail() {
  {
    echo "--- cupsd's log (errors, warnings, last lines) ---"
    [ -f "$cups/log/cupsd.out" ] && cat "$cups/log/cupsd.out"
    [ -f "$cups/log/error_log" ] && grep -E '^[EW] ' "$cups/log/error_log" | tail -n 20
    [ -f "$cups/log/error_log" ] && tail -n 30 "$cups/log/error_log"
    echo "--- jobs ---"
    cups_client "$LPSTAT" -W all -o 2>&1
  } >&2
  e2e_fail "$@"
}

cups_client() { CUPS_SERVER="$sock" "$@"; }

# The two configuration files: everything under $cups, no network, no
# authentication. cupsd refuses to run jobs as root, so as root they run as lp;
# the user running the test may change the queues.
cups_configure() {
  local user group admins
  if [ "$(id -u)" -eq 0 ]; then
    user=lp group=lp admins=root
  else
    user=$(id -un) group=$(id -gn) admins=$(id -gn)
  fi
  cat >"$cups/cupsd.conf" <<CONF
Listen $sock
DefaultAuthType None
Browsing No
WebInterface No
LogLevel info
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
CONF
  cat >"$cups/cups-files.conf" <<CONF
ServerRoot $cups
ServerBin $cups/bin
RequestRoot $cups/spool
CacheDir $cups/cache
StateDir $cups/state
AccessLog $cups/log/access_log
ErrorLog $cups/log/error_log
PageLog $cups/log/page_log
Printcap $cups/printcap
User $user
Group $group
SystemGroup $admins
Sandboxing relaxed
CONF
  [ "$(id -u)" -eq 0 ] && chown "$user:$group" "$out"
  return 0
}

# The capture backend: with no arguments it describes itself, as cupsd asks;
# otherwise it appends the job's file (or its standard input) to the path
# after "capture:" in the device URI.
cups_backend() {
  cat >"$cups/bin/backend/capture" <<'BACKEND'
#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'direct capture "Unknown" "Appends each job to a file"'
  exit 0
fi
target=${DEVICE_URI#capture:}
if [ $# -ge 6 ]; then
  cat -- "$6" >>"$target" || exit 1
else
  cat >>"$target" || exit 1
fi
BACKEND
  chmod 755 "$cups/bin/backend/capture"
  # cups-exec, without which the scheduler cannot start a backend.
  ln -s /usr/lib/cups/daemon "$cups/bin/daemon"
}

cups_start() {
  local i
  mkdir -p "$cups"/{run,log,spool,cache,state,bin/backend} "$out"
  cups_configure
  cups_backend
  # A bus that does not exist: the private printers are announced nowhere.
  DBUS_SYSTEM_BUS_ADDRESS="unix:path=$cups/run/no-bus" \
    "$CUPSD" -f -c "$cups/cupsd.conf" -s "$cups/cups-files.conf" >"$cups/log/cupsd.out" 2>&1 &
  cups_pid=$!
  for ((i = 0; i < 200; i++)); do
    cups_alive "$cups_pid" || cups_fail "cupsd ended while starting"
    cups_client "$LPSTAT" -r 2>/dev/null | grep -qx "scheduler is running" && return 0
    sleep 0.05
  done
  cups_fail "cupsd did not answer on $sock within 10 s"
}

cups_queue() {  # NAME FILE
  cups_client "$LPADMIN" -p "$1" -E -v "capture:$2" 2>&1 ||
    cups_fail "lpadmin could not make the queue $1"
}

# Until QUEUE has no job waiting or printing, then its completed jobs count.
cups_completed() {  # QUEUE
  local i
  for ((i = 0; i < 400; i++)); do
    if [ -z "$(cups_client "$LPSTAT" -W not-completed -o "$1" 2>&1)" ]; then
      cups_client "$LPSTAT" -W completed -o "$1" | grep -c .
      return 0
    fi
    sleep 0.05
  done
  cups_fail "the jobs on $1 did not finish within 20 s"
}

# Checks that QUEUE has completed exactly JOBS jobs and FILE holds exactly
# COPIES copies of the expected bytes.
check_printed() {  # QUEUE FILE JOBS COPIES
  local jobs want="$E2E_WORK/want" i
  jobs=$(cups_completed "$1") || exit 1
  [ "$jobs" = "$3" ] || cups_fail "$1 completed $jobs jobs, not $3"
  : >"$want"
  for ((i = 0; i < $4; i++)); do cat "$expected" >>"$want"; done
  [ "$4" -eq 0 ] && [ ! -e "$2" ] && return 0
  [ -f "$2" ] || cups_fail "nothing arrived in $2"
  cmp "$want" "$2" >&2 || cups_fail "the printed bytes differ: $(od -c "$2" | head -n 20)"
}

cups_start
cups_queue folio-first "$out/first.prn"
cups_queue folio-second "$out/second.prn"

book="$E2E_WORK/book"
mkdir -p "$book"
# Three titles, two option lines, 45 entry lines, then the entries' files.
{
  printf 'Spooler\nthe test book\n\n\n\nThe chapter\n'
  printf '\n%.0s' $(seq 44)
  printf 'chapter.txt\n'
} >"$book/bbok.cfg"
long=$(printf '0123456789%.0s' $(seq 30))
utf8=$'UTF-8 \xc3\xa9t\xc3\xa9, \xe2\x94\x80\xe2\x94\xbc\xe2\x94\x80, \xe6\x97\xa5\xe6\x9c\xac'
printf 'First line\n\nA tab\there, then %s\n%s\n\nLast line' "$utf8" "$long" >"$book/chapter.txt"
expected="$E2E_WORK/expected"
printf 'First line\r\n\r\nA tab\there, then %s\r\n%s\r\n\r\nLast line\r\n' "$utf8" "${long:0:255}" \
  >"$expected"

# Sends KEY until TEXT has gone, after 2 s without that, up to 5 times.
keys_until_gone() {  # TEXT KEY
  local try i
  for ((try = 0; try < 5; try++)); do
    e2e_keys "$2"
    for ((i = 0; i < 40; i++)); do
      e2e_screen | grep -qF -- "$1" || return 0
      sleep 0.05
    done
  done
  e2e_fail "the screen still showed \"$1\" after sending $2 five times"
}

# Asks for a paper copy and answers KEY. The help page can only open once
# the viewer reads keys again, so after it every job folio made is spooled.
print_answer() {  # KEY
  local try i screen
  e2e_keys_until "Do you want a paper copy?" p
  keys_until_gone "Do you want a paper copy?" "$1"
  for ((try = 0; try < 5; try++)); do
    e2e_keys F1
    for ((i = 0; i < 40; i++)); do
      screen=$(e2e_screen)
      grep -qF "could not be printed" <<<"$screen" && cups_fail "folio reported a failed print"
      if grep -qF "HELP SCREEN" <<<"$screen"; then
        keys_until_gone "HELP SCREEN" x
        e2e_wait_for "First line"
        return 0
      fi
      sleep 0.05
    done
  done
  e2e_fail "the help page did not open after printing"
}

open_chapter() {  # VAR=VALUE...
  e2e_start "$book" CUPS_SERVER="$sock" "$@"
  e2e_wait_for "The chapter"
  e2e_keys_until "First line" Enter
}

leave() {
  e2e_keys_until "The chapter" Escape
  e2e_keys Escape
  local status
  status=$(e2e_wait_exit)
  [ "$status" = 0 ] || e2e_fail "folio ended with status $status"
  e2e_terminal_normal
}

# LPDEST names the queue. N prints nothing; each Y is one whole job.
open_chapter LPDEST=folio-first PRINTER=folio-second
print_answer n
check_printed folio-first "$out/first.prn" 0 0
print_answer y
check_printed folio-first "$out/first.prn" 1 1
print_answer y
check_printed folio-first "$out/first.prn" 2 2
check_printed folio-second "$out/second.prn" 0 0
leave

# PRINTER names it when LPDEST is not set.
open_chapter PRINTER=folio-second
print_answer y
check_printed folio-second "$out/second.prn" 1 1
check_printed folio-first "$out/first.prn" 2 2
leave

# Nothing of the spooler may outlive the test.
cups_stop
[ -e "$sock" ] && e2e_fail "cupsd left its socket behind"
leftover=$(pgrep -af -- "$cups/" || true)
[ -z "$leftover" ] || e2e_fail "processes of the spooler are still running: $leftover"
echo "ok"
