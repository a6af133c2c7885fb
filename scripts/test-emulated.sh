#!/usr/bin/env bash
# Runs the test programs of a Release build under user-mode emulation of two older processors, so
# that code levels 0 and 1 run where the instructions of the levels above them are really missing:
# an SSE4.2-only processor (Nehalem) and an AVX2-only one without AVX-512 (Haswell). Nothing forces
# a level: the library must choose level 0 and level 1 by itself, which the plug-in's test program
# checks (VANTORIX_EXPECTED_CODE_LEVEL). Tests of a level the emulated processor cannot run skip
# themselves, as they do natively.
#
# Usage: scripts/test-emulated.sh [build directory, default: build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

if ! command -v qemu-x86_64 >/dev/null; then
    echo "qemu-x86_64 not found: install the Debian package qemu-user (scripts/install-deps.sh)" >&2
    exit 1
fi

# Emulated processor, the code level the library must choose on it, and the tests it leaves to the
# other run: level 0 code is the same on both processors, so the AVX2 run leaves it to the first.
processors=(
    "Nehalem 0 none"
    "Haswell 1 */Sse42"
)

# Each program with the number of shards it is split into: the long ones run as several processes
# side by side (GoogleTest sharding), so the slowest program does not set the stage's length. The
# longest come first, so that the short ones fill the gaps at the end.
programs=(
    "tests/test_primitives_fft 6"
    "tests/test_primitives_dft 4"
    "tests/test_primitives_fft_api 4"
    "tests/plugin/test_plugin 4"
    "tests/test_primitives_vm 2"
    "tests/test_primitives_memory 2"
    "tests/test_primitives_arith 1"
    "tests/fftengine/test_fft_engine 1"
    "tests/test_primitives_extra 1"
    "tests/test_primitives_iir 1"
    "tests/test_primitives_core 1"
)

# Cases whose outcome depends on what the emulator does not reproduce, excluded by name.
excluded=(
    # Fault suppression of masked-out lanes: the masked tail loads of levels 1 to 3 never touch the
    # lanes past the end of the array, but the emulator faults on a masked-out lane that lies on an
    # unmapped page.
    "CodeLevels/ExpInPlace.NeverReadsPastTheEnd/Avx2"
    "CodeLevels/ExtraOps.ExtremaReadNothingPastTheArray/Avx2"
    "Kernels/TrigFrame.NeverReadsPastTheEnd/*_Avx2"
    "Levels/RealKernelTables.TouchesOnlyItsFloats/Avx2"
    "CodeLevels/ComplexProducts.ArraysEndingAtAPageAreNotPassed/Avx2"
    # The exact bits of the reciprocal estimate: division refines the processor's estimate of 1/d
    # (rcpps), and the emulator's estimate differs from the hardware's, so quotients by divisors
    # near the top of the range round differently.
    "CodeLevels/Division.HugeFiniteDivisorGivesTheCorrectlyRoundedQuotient/*"
    # The division kernels' models and worked values on estimate paths use this processor's
    # estimate (rcpss) and their exact halves depend on it.
    "*.EstimateBits*"
    "CodeLevels/NarrowDivision.WorkedValues/*"
    "CodeLevels/IntegerDivision.BitsEqualTheModelAtEveryCountAndAlignment/*"
    "CodeLevels/IntegerDivision.WorkedValuesOfConstantKernels/*"
    "CodeLevels/IntegerDivision.DenormalsAreZeroAndUpwardRoundingFollowTheModel/*"
    "CodeLevels/IntegerDivision.InPlaceGivesTheSameBits/*"
    # NaN propagation: with two NaN operands the processor returns the first operand's NaN, which
    # the library's NaN rule builds on; the emulator picks the NaN by another rule.
    "CodeLevels/SimdLayer.NanOperandsGiveTheFirstNanInArgumentOrder/*"
    "CodeLevels/NanOperandOrder.*"
    # Not an emulation effect but its cost: blocks of 2 GiB take minutes and the memory of the
    # whole block under emulation. The native runs cover them at every level.
    "*GiB*"
    # Cost again: the long mixed-radix lengths (4093 to 65521 points, their oracles included) take
    # seconds natively and minutes emulated; the native runs cover them at every level.
    "*MixedHeavy*"
    # And cost: the large-order transforms of orders 22 and up (32 MB arrays and more) take minutes
    # emulated; the native runs cover them at every level.
    "*LargeOrderHeavy*"
)

log_dir="$build/emulated"
mkdir -p "$log_dir"
exclude_filter=$(IFS=:; echo "${excluded[*]}")

jobs=()
for entry in "${programs[@]}"; do
    read -r program shards <<<"$entry"
    [ -x "$build/$program" ] || { echo "missing $build/$program" >&2; exit 1; }
    for processor in "${processors[@]}"; do
        for ((shard = 0; shard < shards; shard++)); do
            jobs+=("$processor $program $shard $shards")
        done
    done
done

# One job: runs one shard of a program on an emulated processor; its output goes to a log, shown on
# failure.
run_job() {
    local cpu=$1 level=$2 left=$3 program=$4 shard=$5 shards=$6
    local name="$cpu $(basename "$program") $((shard + 1))/$shards"
    local log="$log_dir/$cpu-$(basename "$program")-$shard.log"
    local filter="*-$exclude_filter"
    [ "$left" = none ] || filter="$filter:$left"
    if GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
        VANTORIX_EXPECTED_CODE_LEVEL=$level qemu-x86_64 -cpu "$cpu" "$build/$program" \
        --gtest_filter="$filter" >"$log" 2>&1; then
        echo "passed  $name"
    else
        echo "FAILED  $name (log: $log)"
        grep -E "^\[  FAILED  \]|Failure|uncaught target signal" "$log" | head -20
        return 1
    fi
}
export -f run_job
export build log_dir exclude_filter

printf '%s\n' "${jobs[@]}" | xargs -P "$(nproc)" -L 1 bash -c 'run_job "$@"' _
