#!/bin/bash
# Every benchmark, one after another: the machine, the microbenchmarks, the
# instructions of a back shift a million lines into a chapter against one at
# line 700 (callgrind), folio against less and vim as a user runs them (with
# the idle cost from idle.sh folded in), and printing a large chapter to a
# fast lp. `make bench` builds the target `benchmarks` and runs this; the
# comparison's table is also left in BUILD/compare.md (Markdown, for
# bench/RESULTS.md), every repetition's figures in BUILD/compare.json, and
# its End and search rows against chapter size are drawn again into
# doc/images/bench-end-search.svg (FOLIO_BENCH_SVG=FILE draws them elsewhere,
# FOLIO_BENCH_SVG= not at all).
#   bench/run.sh [BUILD]        (default: build)
#   FOLIO_BENCH_HUGE=0 leaves out the chapter of 1 GB (and prints one of 64
#   MiB); FOLIO_BENCH_RUNS=N sets the repetitions of the comparison (default
#   5, and 3 at 1 GB but for the 20 runs of End there).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd) || exit 1
python=/usr/bin/python3
runs=${FOLIO_BENCH_RUNS:-}
svg=${FOLIO_BENCH_SVG-$root/doc/images/bench-end-search.svg}
status=0

section() { printf '\n== %s\n' "$*"; }

section "machine"
echo "date: $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "cpus: $(nproc), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "memory: $(free -m | awk '/^Mem:/ { print $2 " MiB" }')"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "less: $(less --version | head -1)"
echo "vim: $(vim --version | head -1)"
started=$(date +%s)

section "microbenchmarks"
for bench in "$build"/bench/*_bench; do
  [ -x "$bench" ] || continue
  echo "-- $(basename "$bench")"
  "$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_counters_tabular=true 2>&1 | grep -v -e '_mean ' -e '_stddev ' -e '_cv ' || status=1
done

section "back shift: instructions (callgrind), a million lines in against line 700"
if command -v valgrind >/dev/null; then
  count() {  # COUNT MODE LINE...: instructions of one back shift, the mean of COUNT
    local n=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file=/dev/null \
      --toggle-collect='shell::ShiftWindowBack()' "$build/bench/window_bench" "$@" 2>&1 |
      awk -v n="$n" '/Collected/ { printf "%.0f", $4 / n }'
  }
  at700=$(count 50 --back-shifts 700 50)
  atMillion=$(count 50 --back-shifts 1000000 50)
  up=$(count 200 --back-shifts-up 1000000 200 16384)
  upThinned=$(count 200 --back-shifts-up 1000000 200 1024)
  awk -v a="$at700" -v b="$atMillion" -v c="$up" -v d="$upThinned" 'BEGIN {
    printf "back shift at line 700:        %9d instructions\n", a
    printf "back shift at line 1,000,000:  %9d instructions  (%.3f x, target <= 2)\n", b, b / a
    printf "200 back shifts up from there:  %9d each        (%.3f x)\n", c, c / a
    printf "  the same, table thinned to every 4th start: %d each (%.3f x)\n", d, d / a
  }'
else
  echo "valgrind is not installed; see the ShiftWindowBack rows above"
fi

section "folio against less and vim"
"$python" "$root/bench/compare.py" "$build/folio" --huge "$([ "${FOLIO_BENCH_HUGE:-1}" != 0 ] && echo 1 || echo 0)" \
  ${runs:+--runs "$runs" --huge-runs "$runs"} ${svg:+--svg "$svg"} \
  --markdown "$build/compare.md" --json "$build/compare.json" || status=1

section "printing a large chapter to a fast lp"
"$python" "$root/bench/print.py" "$build/folio" --mib "$([ "${FOLIO_BENCH_HUGE:-1}" != 0 ] && echo 1024 || echo 64)" \
  ${runs:+--runs "$runs"} || status=1
echo
echo "bench/run.sh: $(($(date +%s) - started)) s in all"
exit "$status"
