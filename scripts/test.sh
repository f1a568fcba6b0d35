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
# Line tables are all a sanitizer's report needs of the debug information. Nothing here runs the
# benchmarks or the fixture gallery, so this tree does not build them.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DQUENDA_SANITIZE=ON -DQUENDA_TEST_SHARDS=8 -DQUENDA_BUILD_BENCHMARKS=OFF -DQUENDA_FIXTURE_GALLERY=OFF
cmake --build "$build"
. "$root/scripts/sanitizer-env.sh"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
