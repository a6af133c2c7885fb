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

programs=(
    tests/plugin/test_plugin
    tests/test_primitives_core
    tests/test_primitives_memory
    tests/test_primitives_arith
    tests/test_primitives_vm
    tests/test_primitives_iir
    tests/test_primitives_fft
    tests/test_primitives_extra
    tests/test_primitives_dft
    tests/test_primitives_fft_api
    tests/fftengine/test_fft_engine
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
    # Also cost: the large-order transforms of orders 22 and up (32 MB arrays and more) take minutes
    # emulated; the native runs cover them at every level.
    "*LargeOrderHeavy*"
)

log_dir="$build/emulated"
mkdir -p "$log_dir"
exclude_filter=$(IFS=:; echo "${excluded[*]}")

jobs=()
for processor in "${processors[@]}"; do
    for program in "${programs[@]}"; do
        [ -x "$build/$program" ] || { echo "missing $build/$program" >&2; exit 1; }
        jobs+=("$processor $program")
    done
done

# One job: runs a program on an emulated processor; its output goes to a log, shown on failure.
run_job() {
    local cpu=$1 level=$2 left=$3 program=$4
    local log="$log_dir/$cpu-$(basename "$program").log"
    local filter="*-$exclude_filter"
    [ "$left" = none ] || filter="$filter:$left"
    if VANTORIX_EXPECTED_CODE_LEVEL=$level qemu-x86_64 -cpu "$cpu" "$build/$program" \
        --gtest_filter="$filter" >"$log" 2>&1; then
        echo "passed  $cpu $(basename "$program")"
    else
        echo "FAILED  $cpu $(basename "$program") (log: $log)"
        grep -E "^\[  FAILED  \]|Failure|uncaught target signal" "$log" | head -20
        return 1
    fi
}
export -f run_job
export build log_dir exclude_filter

printf '%s\n' "${jobs[@]}" | xargs -P "$(nproc)" -L 1 bash -c 'run_job "$@"' _
