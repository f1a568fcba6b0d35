#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ and runs each for the given number of seconds
# (default 60). Each target's corpus is kept in build-fuzz/corpus/<target>, started from its
# seeds, so later runs go on from where earlier ones stopped. Fails when any target crashes,
# leaks, hangs or runs out of memory; the input that did it is left in build-fuzz/findings/<target>/
# (replay it with: build-fuzz/fuzz/<target> <file>).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds="${1:-60}"
build="${QUENDA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [seconds per target]" >&2
  exit 2
fi
"$root/scripts/install-deps.sh"
if [[ ! -f "$build/build.ninja" ]]; then
  # Only the fuzz targets and the reader sources they compile are built here, never the
  # modules' libraries or tests. Line tables are all a finding's stack needs.
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DQUENDA_FUZZ=ON -DQUENDA_BUILD_TESTS=OFF \
    -DQUENDA_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build" --target quenda_fuzzers

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0}"

# One target: its seeds join its corpus, it runs for the given time, and a finding leaves a mark.
fuzz_one() {
  local name=$1 executable=$2
  shift 2
  local corpus="$build/corpus/$name"
  local findings="$build/findings/$name"
  # Findings are those of this run; the corpus carries over.
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  # The seeds join the corpus under names of their content, as libFuzzer names what it finds.
  local seed
  for seed in "$@"; do
    find "$seed" -type f -print0 | while IFS= read -r -d '' file; do
      sum=$(sha1sum "$file")
      cp -n "$file" "$corpus/${sum%% *}"
    done
  done
  echo "fuzz: $name for ${seconds}s"
  if ! "$executable" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" -print_final_stats=1 < /dev/null > "$build/$name.log" 2>&1; then
    touch "$build/$name.failed"
    tail -n 60 "$build/$name.log" >&2
  fi
  grep -E '^Done ' "$build/$name.log" || true
}

# As many targets at once as the machine has cores: each is one process on one core, so the run
# takes the targets' time divided among the cores, not their sum.
parallel=$(nproc)
running=0
targets=()
# fuzz-targets.tsv: one line per target, tab-separated: name, executable, seed files and folders.
while IFS=$'\t' read -r -a fields; do
  targets+=("${fields[0]}")
  rm -f "$build/${fields[0]}.failed"
  if ((running >= parallel)); then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "${fields[@]}" < /dev/null &
  running=$((running + 1))
done < "$build/fuzz/fuzz-targets.tsv"
wait

failed=()
for name in "${targets[@]}"; do
  if [[ -e "$build/$name.failed" ]]; then
    failed+=("$name")
  fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzz: findings in ${failed[*]} (inputs in $build/findings/)" >&2
  exit 1
fi
echo "fuzz: no findings"
