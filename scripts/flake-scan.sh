#!/usr/bin/env bash
# Finds the tests that fail now and then: builds the tree, then runs the whole suite (or the tests
# the ctest arguments choose) a number of times with as many jobs as the machine has cores, while
# as many busy processes again load every core, and lists each test that failed at least once
# with the number of runs it failed in.
#
#   scripts/flake-scan.sh [--sanitized] [runs] [ctest arguments]
#       runs: 20 unless given. Without --sanitized, the optimised tree (build/, one process per
#       test case, as scripts/build.sh makes it); with it, the tree scripts/test.sh builds and runs
#       (build-sanitize/, under the sanitizers). For example:
#         scripts/flake-scan.sh 20
#         scripts/flake-scan.sh --sanitized 5
#         scripts/flake-scan.sh 40 -L 'ui|sim'
#
# Each run's output is kept in <build>/flake-scan/run-<n>.log, the failing tests' output with it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

sanitized=no
if [[ "${1:-}" == --sanitized ]]; then
  sanitized=yes
  shift
fi
runs=20
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  runs=$1
  shift
fi

cores=$(nproc)
if [[ "$sanitized" == yes ]]; then
  build="${QUENDA_TEST_BUILD_DIR:-$root/build-sanitize}"
  # Configures and builds as the test command does; -N lists the tests instead of running them.
  QUENDA_TEST_BUILD_DIR="$build" "$root/scripts/test.sh" -N > /dev/null
  . "$root/scripts/sanitizer-env.sh"
else
  build="${QUENDA_BUILD_DIR:-$root/build}"
  "$root/scripts/install-deps.sh"
  QUENDA_BUILD_DIR="$build" "$root/scripts/build.sh"
  export QT_QPA_PLATFORM=offscreen
fi

scan="$build/flake-scan"
rm -rf "$scan"
mkdir -p "$scan"

# The load beside the suite: one busy process a core, at the suite's own priority.
load=()
stop_load() {
  if ((${#load[@]})); then
    kill "${load[@]}" 2> /dev/null || true
    wait "${load[@]}" 2> /dev/null || true
  fi
}
trap stop_load EXIT INT TERM
for ((i = 0; i < cores; ++i)); do
  bash -c 'while :; do :; done' &
  load+=($!)
done

cd "$build"
for ((run = 1; run <= runs; ++run)); do
  started=$(date +%s)
  status=0
  ctest --output-on-failure -j "$cores" "$@" > "$scan/run-$run.log" 2>&1 || status=$?
  failed="$build/Testing/Temporary/LastTestsFailed.log"
  if [[ $status -ne 0 && -f "$failed" ]]; then
    # Lines of the form "<index>:<test name>".
    cut -d: -f2- "$failed" > "$scan/failed-$run.txt"
  else
    : > "$scan/failed-$run.txt"
  fi
  summary=$(grep -E '^[0-9]+% tests passed' "$scan/run-$run.log" || echo "no summary (exit $status)")
  echo "run $run/$runs: $summary, $(($(date +%s) - started)) s"
done

stop_load
trap - EXIT INT TERM

echo
flaky=$(cat "$scan"/failed-*.txt | sort | uniq -c | sort -rn)
if [[ -z "$flaky" ]]; then
  echo "no test failed in $runs runs"
  exit 0
fi
echo "tests that failed (runs failed of $runs):"
echo "$flaky"
exit 1
