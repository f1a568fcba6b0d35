#!/usr/bin/env bash
# Builds the tests in Debug (assertions on) with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ and runs the unit and sim tests there; any finding fails its test.
# Extra arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${QUENDA_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
"$root/scripts/install-deps.sh"
# Each test executable runs as shards of its cases: an instrumented executable takes longer to
# start than most cases take to run, so a process per case would spend the run starting up.
# Line tables are all a sanitizer's report needs of the debug information; only what the unit
# and sim tests run is built.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DQUENDA_SANITIZE=ON -DQUENDA_BUILD_BENCHMARKS=OFF -DQUENDA_TEST_SHARDS=8
cmake --build "$build" --target quenda_tests_unit quenda_tests_sim
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_stack_use_after_return=1:strict_init_order=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0}"
cd "$build"
ctest --output-on-failure -j "$(nproc)" -L 'unit|sim' "$@"
