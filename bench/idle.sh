#!/bin/bash
# Idle cost: folio waiting at the main menu of the sample book, in tmux with
# the mouse on; then in the viewer on the book's first chapter, in the search
# box and on the help page. For each, over 10 seconds: the share of one CPU
# it used (user + system time from /proc/PID/stat, and the scheduler's finer
# count) and its wake-ups: the voluntary context switches of all its threads
# (/proc/PID/task/*/status), each a sleep that ended; the switches forced on
# it (another task, such as the terminal it wrote to, taking the processor)
# are counted apart as preemptions. The aim is no wake-up at all. Then the
# same measure while the long chapter autoscrolls at speed 9, with its click
# and without: there the aim is one wake-up a step (each step writes one
# screen; the click, where it sounds, holds the program 10 ms more).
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
# Context switches of every thread: $2 is voluntary (wake-ups) or
# nonvoluntary (preemptions).
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk -v kind="^$2_ctxt_switches:" '$0 ~ kind { n += $2 } END { print n + 0 }'
}
hz=$(getconf CLK_TCK)
seconds=${FOLIO_IDLE_SECONDS:-10}

# Prints the share of one CPU that folio used over `seconds`, and its
# wake-ups, named $1.
measure_idle() {
  local where=$1 before before_ns before_sw before_pre start after after_ns after_sw after_pre end
  before=$(ticks "$pid")
  before_ns=$(cpu_ns "$pid")
  before_sw=$(switches "$pid" voluntary)
  before_pre=$(switches "$pid" nonvoluntary)
  start=$(date +%s.%N)
  sleep "$seconds"
  after=$(ticks "$pid")
  after_ns=$(cpu_ns "$pid")
  after_sw=$(switches "$pid" voluntary)
  after_pre=$(switches "$pid" nonvoluntary)
  end=$(date +%s.%N)
  awk -v where="$where" -v t=$((after - before)) -v ns=$((after_ns - before_ns)) -v hz="$hz" \
    -v sw=$((after_sw - before_sw)) -v pre=$((after_pre - before_pre)) \
    -v s="$start" -v e="$end" 'BEGIN {
    cpu = t / hz; wall = e - s
    printf "idle %s: %.3f s of CPU over %.2f s = %.2f%% of one CPU, %d wake-ups (%.1f a second)\n",
      where, cpu, wall, 100 * cpu / wall, sw, sw / wall
    if (ns > 0) printf "  (scheduler count: %.1f ms on a CPU = %.3f%%)\n", ns / 1e6, 100 * ns / 1e9 / wall
    printf "  (%d preemptions, %.1f a second)\n", pre, pre / wall
  }'
}

# Screens written: the write calls, one a screen.
writes() { awk '/^syscw:/ { print $2 }' "/proc/$1/io" 2>/dev/null || echo 0; }

# measure_idle, and the screens written meanwhile, named $1.
measure_scroll() {
  local before after
  before=$(writes "$pid")
  measure_idle "$1"
  after=$(writes "$pid")
  awk -v n=$((after - before)) -v s="$seconds" \
    'BEGIN { printf "  (%d screens written, %.1f a second)\n", n, n / s }'
}

measure_idle "at the main menu"

# The first entry opened in the viewer, the status line shown and the
# opening cues over; then the same measure with the viewer waiting for a key,
# with the search box open, and on the help page.
e2e_keys Enter
e2e_wait_for "[Esc] to Quit." 10
sleep 1
measure_idle "in the viewer"
e2e_keys s
e2e_wait_for "What are you looking for?" 10
sleep 1
measure_idle "in the search box"
e2e_keys Escape
e2e_wait_gone "What are you looking for?" 10
e2e_keys_until "HELP SCREEN" F1
sleep 1
measure_idle "on the help page"
e2e_keys x
e2e_wait_for "[Esc] to Quit." 10
e2e_keys Escape
e2e_wait_for "QUIT" 10

e2e_bar_to "A reader's almanac (a long chapter)"
e2e_keys Enter
e2e_wait_for "[Esc] to Quit." 10
sleep 1
e2e_keys 9
sleep 1
measure_scroll "autoscrolling at speed 9, with the click"
for key in Escape t 9; do  # the autoscroll stopped, the sound switched off, and again
  e2e_keys "$key"
  sleep 0.5
done
sleep 0.5
measure_scroll "autoscrolling at speed 9, no click"
e2e_keys Escape  # the autoscroll stopped, then out of the viewer and the menu
sleep 0.5
e2e_keys_until "QUIT" Escape
e2e_until_exit e2e_keys Escape >/dev/null
