#!/usr/bin/env bash
# Fuzzes List: builds the archive component with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of its own, runs the
# component's tests under the sanitizers (the corpus check among them), then
# runs fuzz_list for a bounded time with the shared corpus of real archives
# and the regression inputs as seeds.
#
#   zipmaster/fuzz/run-fuzz.sh [SECONDS]      default 60
#
# Environment: TROVELIN_FUZZ_BUILD (build folder, default build-fuzz).
# A crash leaves its input in $build/fuzz-artifacts/ and fails the script;
# copy the input to zipmaster/fuzz/regressions/ so that zipmaster_tests reads
# it on every run from then on.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${TROVELIN_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-60}

command -v clang++ >/dev/null || { echo "run-fuzz: clang++ is missing (tools/packages.txt)" >&2; exit 1; }

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
mkdir -p "$build"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROVELIN_WERROR=OFF -DTROVELIN_FUZZ=ON \
    -DCMAKE_C_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
    -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log" >&2; exit 1; }
fi
ninja -C "$build" fuzz_list zipmaster_tests >"$build/fuzz-build.log" 2>&1 ||
  { cat "$build/fuzz-build.log" >&2; echo "run-fuzz: the build failed" >&2; exit 1; }

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "run-fuzz: zipmaster_tests under the sanitizers"
"$build/zipmaster/tests/zipmaster_tests" --gtest_brief=1

corpus="$build/fuzz-corpus"    # what the fuzzer found, kept between runs
artifacts="$build/fuzz-artifacts/"
mkdir -p "$corpus" "$artifacts"
seeds=()
[ -d "$root/../shared/corpus/zip" ] && seeds+=("$root/../shared/corpus/zip")
[ -d "$root/zipmaster/fuzz/regressions" ] && seeds+=("$root/zipmaster/fuzz/regressions")

echo "run-fuzz: fuzz_list for ${seconds}s"
log="$build/fuzz-list.log"
status=0
"$build/zipmaster/fuzz/fuzz_list" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=200000 -print_final_stats=1 -artifact_prefix="$artifacts" \
  "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
echo "run-fuzz: fuzz_list ran ${runs:-?} inputs in ${seconds}s"
if [ "$status" -ne 0 ]; then
  tail -60 "$log" >&2
  echo "run-fuzz: fuzz_list found a problem; its input is in $artifacts" >&2
  exit 1
fi
