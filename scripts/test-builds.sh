#!/usr/bin/env bash
# Builds folio, its suites and its benchmarks as a plain cmake build does, in
# each CMake build type with GCC and with clang, each in a fresh directory,
# with warnings as errors: a warning that one compiler gives at one level of
# optimisation (GCC 12's at -O3, say) fails here, not in a user's build.
# Any other line that warns (the linker's, CMake's) fails it too.
# Usage: scripts/test-builds.sh [BUILD-TYPE ...]
#   (default: Debug Release RelWithDebInfo MinSizeRel)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh clang
types=("$@")
[ ${#types[@]} -gt 0 ] || types=(Debug Release RelWithDebInfo MinSizeRel)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Configures and builds one combination into DIR, its output in DIR.log.
build() {
  local compiler=$1 type=$2 dir=$3
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DCMAKE_CXX_COMPILER="$compiler" \
    -DFOLIO_WERROR=ON >"$dir.log" 2>&1 &&
    cmake --build "$dir" -j "$(nproc)" --target all benchmarks >>"$dir.log" 2>&1
}

failed=0
passed=0
for compiler in g++ clang++; do
  for type in "${types[@]}"; do
    dir=$work/$compiler-$type
    start=$SECONDS
    if build "$compiler" "$type" "$dir" && ! grep -qiE 'warning[:( ]' "$dir.log"; then
      echo "clean: $compiler $type ($((SECONDS - start)) s)"
      passed=$((passed + 1))
    else
      echo "NOT CLEAN: $compiler $type"
      grep -iE -A4 'warning[:( ]|error' "$dir.log" | head -n 60 || tail -n 40 "$dir.log"
      failed=$((failed + 1))
    fi
    rm -rf "$dir"
  done
done
echo "builds: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
