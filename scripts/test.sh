#!/usr/bin/env bash
# Installs what is missing, builds everything in Debug (assertions on) with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/, and runs every test there; any finding fails
# its test. Extra arguments go to ctest (for example: -L unit, -R Channel).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${QUENDA_TEST_BUILD_DIR:-$root/build-sanitize}"
"$root/scripts/install-deps.sh"
# Each test executable runs as shards of its cases: an instrumented executable takes longer to
# start than most cases take to run, so a process per case would spend the run starting up.
# Line tables are all a sanitizer's report needs of the debug information.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DQUENDA_SANITIZE=ON -DQUENDA_TEST_SHARDS=8
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen
# Qt Quick draws with its software renderer here: the OpenGL driver is loaded and unloaded again
# by Qt, and what it leaves allocated can no longer be named, so no suppression could hold it.
export QT_QUICK_BACKEND=software
# The leak checker finds thread-local blocks through the threads' own descriptors, which it scans
# anyway: followed through its hook on __tls_get_addr instead, it read a bogus block of a module the
# program opens with dlopen and its tracer crashed at exit (a third of the runs of the recognition
# tests), failing a test whose cases had all passed.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_stack_use_after_return=1:strict_init_order=1:intercept_tls_get_addr=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0}"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
