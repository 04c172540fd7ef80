#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time.
# Usage: scripts/fuzz.sh [seconds per target]   (default 30)
# New inputs go to a scratch corpus seeded from fuzz/corpus; crashes are kept
# in build-fuzz/artifacts and fail the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
bash scripts/install-deps.sh fuzz
# Relative paths, as a user gives them: the configuration target works in a
# directory of its own and must still find the corpus and artifacts by them.
build=build-fuzz
# Warnings stop the build, as in the developers' other builds, unless
# FOLIO_WERROR=OFF.
cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DFOLIO_FUZZ=ON -DFOLIO_TESTS=OFF \
  -DFOLIO_WERROR="${FOLIO_WERROR:-ON}" >/dev/null
cmake --build $build -j "$(nproc)" --target fuzz_config fuzz_line_reader fuzz_key_decoder fuzz_key_reader fuzz_viewer \
  fuzz_unicode_text fuzz_places
mkdir -p $build/artifacts
status=0
for target in config line_reader key_decoder key_reader viewer unicode_text places; do
  work=$(mktemp -d "$build/corpus-$target.XXXXXX")
  cp -r fuzz/corpus/$target/. "$work"/ 2>/dev/null || true
  echo "== fuzz_$target for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 $build/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=65536 \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=$build/artifacts/$target- \
      "$work" 2>$build/fuzz_$target.log; then
    echo "fuzz_$target FAILED; see $build/fuzz_$target.log and $build/artifacts"
    tail -n 40 $build/fuzz_$target.log
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE|cov:' $build/fuzz_$target.log | tail -n 2 || true
  rm -rf "$work"
done
exit $status
