#!/bin/bash
# Idle cost: folio waiting at the main menu of the sample book, in tmux with
# the mouse on, for 5 seconds. Prints the share of one CPU it used (user +
# system time from /proc/PID/stat); the aim is under 1%.
#   bench/idle.sh [PATH-TO-FOLIO]   (default: build/folio)
root=$(cd "$(dirname "$0")/.." && pwd)
folio=${1:-$root/build/folio}
source "$root/tests/e2e/lib.sh" "$folio"
e2e_init idle

book="$E2E_WORK/book"
cp -r "$root/examples/book" "$book"
e2e_start "$book"
e2e_wait_for "QUIT" 10
pid=$(e2e_pid)
e2e_tmux display -p -t "$E2E_TARGET" '#{mouse_any_flag}' | grep -q 1 ||
  e2e_fail "mouse tracking is not on"
sleep 1  # let the opening sweep end

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Time on a CPU in nanoseconds, finer than the clock ticks of stat.
cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat" 2>/dev/null || echo 0; }
hz=$(getconf CLK_TCK)
seconds=5
before=$(ticks "$pid")
before_ns=$(cpu_ns "$pid")
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks "$pid")
after_ns=$(cpu_ns "$pid")
end=$(date +%s.%N)
awk -v t=$((after - before)) -v ns=$((after_ns - before_ns)) -v hz="$hz" -v s="$start" -v e="$end" 'BEGIN {
  cpu = t / hz; wall = e - s
  printf "idle at the main menu: %.3f s of CPU over %.2f s = %.2f%% of one CPU\n", cpu, wall, 100 * cpu / wall
  if (ns > 0) printf "  (scheduler count: %.1f ms on a CPU = %.3f%%)\n", ns / 1e6, 100 * ns / 1e9 / wall
}'
e2e_keys Escape
e2e_wait_exit 10 >/dev/null
