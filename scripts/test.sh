#!/usr/bin/env bash
# Builds whatever is missing and runs the whole test suite: the Release build, its test programs
# again under emulation of an SSE4.2-only and an AVX2-only processor, then a build under
# AddressSanitizer and UndefinedBehaviorSanitizer. Fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
    # Editor tests draw into real windows: give them a display when there is none.
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
        xvfb-run -a ctest --test-dir "$dir" --output-on-failure -j "$jobs" ${CTEST_ARGS:-}
    else
        ctest --test-dir "$dir" --output-on-failure -j "$jobs" ${CTEST_ARGS:-}
    fi
}

echo "== Release build"
run_suite build -DCMAKE_BUILD_TYPE=Release

echo "== Release build on emulated SSE4.2-only and AVX2-only processors"
scripts/test-emulated.sh build

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
# The hosting test loads the Release bundle the way a host does; it is not repeated here. Neither
# are the cases over blocks of gigabytes: they take a minute each under the sanitizers, one at a
# time, and the Release run covers them at every level. Each test program runs as eight shards
# rather than a process a case: under the sanitizers a process takes longer to start than most
# cases take to run.
CTEST_ARGS="-LE hosting -E GiB" run_suite build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTORIX_SANITIZE=ON -DVANTORIX_BUILD_BENCHMARKS=OFF -DVANTORIX_TEST_SHARDS=8
