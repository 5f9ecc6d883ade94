#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs them.
#   fuzz/run.sh [seconds-per-target] [target...]  fuzz each target for that long (default 60 s)
#   fuzz/run.sh --replay [target...]              run each target once over its corpus only
#   fuzz/run.sh --merge [target...]               add to fuzz/corpus/<target>/ the found inputs
#                                                 that reach code the corpus does not (named by
#                                                 their SHA-1; review and commit them)
# Targets: bmp jpeg png ico ini language (all when none is named). Exits non-zero when any target
# crashes, leaks, times out or fails a check. Inputs a run finds go to fuzz/found/<target>/, and
# the input behind a failure to fuzz/found/crashes/ (neither is committed; copy a failing input to
# fuzz/corpus/<target>/regress-<name> once its fault is fixed).
# Environment: TOLVANE_JOBS (parallel compile jobs, default all cores), TOLVANE_REPLAY_SECONDS
# (time limit of one target's replay, default 300).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$root/build-fuzz
found=$here/found
all=(bmp jpeg png ico ini language)

mode=fuzz
seconds=60
if [ "${1:-}" = --replay ] || [ "${1:-}" = --merge ]; then
  mode=${1#--}
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
for t in "${targets[@]}"; do
  [[ " ${all[*]} " == *" $t "* ]] || { echo "unknown target '$t' (known: ${all[*]})" >&2; exit 2; }
done

"$root/scripts/bootstrap.sh" clang libclang-rt-14-dev
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DTOLVANE_SANITIZE=ON -DTOLVANE_FUZZ=ON -DTOLVANE_BENCH=OFF \
    >/dev/null
fi
mkdir -p "$build/logs"
if ! cmake --build "$build" --target "${targets[@]/#/fuzz_}" -- -j"${TOLVANE_JOBS:-$(nproc)}" \
  >"$build/logs/build.log" 2>&1; then
  tail -40 "$build/logs/build.log"
  exit 1
fi

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for t in "${targets[@]}"; do
  bin=$build/fuzz/fuzz_$t
  log=$build/logs/$t-$mode.log
  start=$SECONDS
  if [ "$mode" = replay ]; then
    # Named files (not folders): libFuzzer runs each once, mutates nothing and writes nothing.
    inputs=("$here/corpus/$t"/*)
    status=0
    timeout --kill-after=10 "${TOLVANE_REPLAY_SECONDS:-300}" \
      "$bin" -timeout=25 -rss_limit_mb=2048 "${inputs[@]}" >"$log" 2>&1 || status=$?
    summary="${#inputs[@]} inputs"
  elif [ "$mode" = merge ]; then
    mkdir -p "$found/$t"
    before=$(ls "$here/corpus/$t" | wc -l)
    status=0
    "$bin" -merge=1 -timeout=25 -rss_limit_mb=2048 "$here/corpus/$t" "$found/$t" >"$log" 2>&1 ||
      status=$?
    summary="$(( $(ls "$here/corpus/$t" | wc -l) - before )) inputs added"
  else
    mkdir -p "$found/$t" "$found/crashes"
    dict=()
    [ -f "$here/dict/$t.dict" ] && dict=(-dict="$here/dict/$t.dict")
    status=0
    timeout --kill-after=30 "$((seconds + 120))" \
      "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$found/crashes/$t-" "${dict[@]}" "$found/$t" "$here/corpus/$t" \
      >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
    summary="${runs:-?} executions, ${cov:-cov: ?}, corpus $(ls "$found/$t" | wc -l) found inputs"
  fi
  if [ "$status" -eq 0 ]; then
    echo "fuzz_$t $mode: ok, $summary, $((SECONDS - start)) s"
  else
    echo "fuzz_$t $mode: FAILED (exit $status), $summary; log: $log"
    grep -E 'ERROR|SUMMARY|check failed|runtime error|Test unit written|Running:' "$log" | tail -15
    failed+=("$t")
  fi
done
# The closing line test runners print, so that a reader of the log sees the count.
echo "fuzz targets: $(( ${#targets[@]} - ${#failed[@]} )) passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
