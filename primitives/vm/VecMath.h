// What every vector-math function (the exponential, the sine and the cosine) shares: the record of
// three interchangeable kernels per function and code level, the hook that sees each flagged
// element, the hook words, the x87 mask routine, and the kernel frame that runs a fast path over
// blocks and hands the elements it cannot compute to a scalar special-element function.
//
// The first half is plain declarations. The second half, compiled only in per-level sources
// (after core/DspLevel.h), is the frame itself, one copy per code level.
#pragma once

#include <cstdint>
#include <type_traits>

#include "dsp/DspStatus.h"

namespace dsp
{
// dst[i] = f(src[i]) for i = 0 .. len-1. src and dst may be the same array; neither needs any
// alignment. Returns -6 for len <= 0, then -8 for a null array, else 0, 12 or 17.
using DspVecMathKernel = DspStatus (*)(const float* src, float* dst, int32_t len);

// One function at one code level: three kernels of different cost and accuracy behind one entry
// stub, with a per-element cost figure each (informative only; nothing reads them).
struct DspVecMathRecord
{
    DspVecMathKernel slot[3];
    float cost[3];
};

// Every kernel owns one word, zero and never written by the library; the hook gets its address.
using DspVecMathHookWord = int32_t;

// Called once for every special element whose status is nonzero, after its result is in
// dst1[index]; the kernel reads the result back from there. The library's hook does nothing.
// Neither it nor the mask routine throws: the kernels that call them carry no unwinding code.
void DspVecMathHook(int32_t status, int32_t index, const float* src1, const float* src2,
                    float* dst1, float* dst2, int32_t* word) noexcept;

// Stores the x87 control word in *saved. If any of its six exception masks is clear, writes the
// word with all six set to *scratch, clears the pending x87 exceptions, loads *scratch and
// returns 1; otherwise changes nothing and returns 0.
int32_t DspMaskX87Exceptions(uint16_t* saved, uint16_t* scratch) noexcept;
} // namespace dsp

#ifdef DSP_LEVEL_NS

#include "core/simd/Simd.h"

namespace dsp::DSP_LEVEL_NS::vecmath
{
using simd::VecF;
using simd::VecI;
constexpr int kLanes = simd::kFloats;

// ---- floating-point control registers -------------------------------------------------------
// The "memory" clobbers keep every load of the inputs after the switch and every store of the
// results before the restore.

inline uint16_t readX87ControlWord()
{
    uint16_t word;
    __asm__ volatile("fnstcw %0" : "=m"(word) : : "memory");
    return word;
}
inline void loadX87ControlWord(uint16_t word)
{
    __asm__ volatile("fldcw %0" : : "m"(word) : "memory");
}
inline void clearX87Exceptions()
{
    __asm__ volatile("fnclex" : : : "memory");
}
inline uint32_t readMxcsr()
{
    uint32_t value;
    __asm__ volatile("stmxcsr %0" : "=m"(value) : : "memory");
    return value;
}
inline void loadMxcsr(uint32_t value)
{
    __asm__ volatile("ldmxcsr %0" : : "m"(value) : "memory");
}

constexpr uint16_t kX87ExceptionMasks = 0x3F;
// MXCSR bits 6 to 15 as the kernels want them: every exception masked, round to nearest,
// flush-to-zero and denormals-are-zero off. Bits 0 to 5 are the exception flags.
constexpr uint32_t kMxcsrKernelControl = 0x1F80;
constexpr uint32_t kMxcsrControlBits = 0xFFC0;
constexpr uint32_t kMxcsrErrorFlags = 0x1F; // invalid, denormal, divide, overflow, underflow

// The environment of one kernel call. On entry every x87 exception is masked (levels 0, 1 and 3;
// level 2 waits for its first special element) and MXCSR gets the kernel control bits, so that
// denormal results come out even when the caller flushes them. leave() gives the caller's registers
// back; pending x87 exceptions are cleared, and where MXCSR was left alone its error flags are.
// (An explicit leave() rather than a destructor keeps unwinding tables out of the level code.)
class KernelEnvironment
{
public:
    KernelEnvironment()
    {
        if constexpr (kLevel != 2) maskX87Inline();
        savedMxcsr_ = readMxcsr();
        if ((savedMxcsr_ & kMxcsrControlBits) != kMxcsrKernelControl)
        {
            loadMxcsr((savedMxcsr_ & 0xFFFF003Fu) | kMxcsrKernelControl);
            mxcsrChanged_ = true;
        }
    }

    void leave()
    {
        clearX87Exceptions();
        if (x87Changed_) loadX87ControlWord(savedX87_);
        if (mxcsrChanged_)
        {
            loadMxcsr(savedMxcsr_);
        }
        else
        {
            const uint32_t now = readMxcsr();
            if (now & kMxcsrErrorFlags) loadMxcsr(now & ~kMxcsrErrorFlags);
        }
    }

    KernelEnvironment(const KernelEnvironment&) = delete;
    KernelEnvironment& operator=(const KernelEnvironment&) = delete;

    // Called before the first special element of a block is computed: level 2 masks the x87
    // exceptions here, once per call, through the shared routine.
    void beforeSpecialElements()
    {
        if constexpr (kLevel == 2)
        {
            if (!x87Checked_)
            {
                x87Checked_ = true;
                x87Changed_ = DspMaskX87Exceptions(&savedX87_, &scratchX87_) != 0;
            }
        }
    }

private:
    void maskX87Inline()
    {
        savedX87_ = readX87ControlWord();
        if ((savedX87_ & kX87ExceptionMasks) != kX87ExceptionMasks)
        {
            clearX87Exceptions();
            loadX87ControlWord(static_cast<uint16_t>(savedX87_ | kX87ExceptionMasks));
            x87Changed_ = true;
        }
    }

    uint32_t savedMxcsr_ = 0;
    uint16_t savedX87_ = 0;
    uint16_t scratchX87_ = 0;
    bool mxcsrChanged_ = false;
    bool x87Changed_ = false;
    bool x87Checked_ = false;
};

// ---- remainder groups -------------------------------------------------------------------------

// Value of the lanes past the end of the array: never special for any vector-math function.
constexpr float kGroupFill = 0.75f;

// The first n lanes (1 <= n < kLanes) from p, the others kGroupFill; nothing past p[n-1] is read.
inline VecF loadGroup(const float* p, int n)
{
    return simd::loadPartial(p, n, kGroupFill);
}

// ---- the kernel frame -------------------------------------------------------------------------

// A fast path's answer for one vector: its results, and a bit per lane that is special.
struct Lanes
{
    VecF result;
    uint32_t special;
};

// A kernel is a type with
//   static constexpr int kBlock;                         elements per main-loop block
//   static Lanes fastPath(VecF x);                       results and special lanes
//   static int32_t specialElement(const float* x, float* result) noexcept;   0, 12, 17 or 19
// and optionally a vector path for the lanes the fast path cannot reduce:
//   static constexpr float kLargeThreshold;              lanes not (|x| <= it) are large
//   static VecF largePath(VecF x);                       results of the whole vector
//
// Nothing in the frame throws, and saying so keeps unwinding code (and the C++ runtime's
// personality routine, which the code levels would otherwise share) out of the kernels.

template <class Kernel, class = void> struct HasLargePath : std::false_type
{
};
template <class Kernel>
struct HasLargePath<Kernel, std::void_t<decltype(Kernel::kLargeThreshold)>> : std::true_type
{
};

// The fast results of x with the large lanes, NaNs and infinities among them, replaced by the
// kernel's large-argument path, which runs only for a vector that holds such a lane.
template <class Kernel> inline VecF withLargeLanes(VecF x, VecF fast)
{
    if constexpr (HasLargePath<Kernel>::value)
    {
        const auto small = simd::cmpLe(simd::abs(x), simd::set1(Kernel::kLargeThreshold));
        constexpr uint32_t kAllLanes = (uint32_t{1} << kLanes) - 1u;
        if (__builtin_expect(simd::maskBits(small) != kAllLanes, 0))
            return simd::select(small, fast, Kernel::largePath(x));
    }
    return fast;
}

// The special-element step of one block or group, in increasing index order, on copies of its
// inputs (xs) and fast-path results (ys). Returns the call's status after these elements.
template <class Kernel>
__attribute__((noinline, cold)) DspStatus
runSpecialElements(const float* xs, float* ys, uint32_t special, int32_t base, const float* src,
                   float* dst, DspVecMathHookWord* word, KernelEnvironment& environment,
                   DspStatus status)
{
    environment.beforeSpecialElements();
    while (special != 0)
    {
        const int lane = __builtin_ctz(special);
        special &= special - 1;
        const int32_t elementStatus = Kernel::specialElement(&xs[lane], &ys[lane]);
        if (elementStatus != 0)
        {
            const int32_t index = base + lane;
            simd::storeElement(dst + index, ys[lane]);
            DspVecMathHook(elementStatus, index, src, src, dst, dst, word);
            ys[lane] = simd::loadElement(dst + index);
            status = elementStatus;
        }
    }
    return status;
}

// Runs Kernel over src[0 .. len-1] into dst: blocks of Kernel::kBlock elements, then the rest in
// groups of at most one vector. Every input of a block is read before any result of it is written,
// so src may equal dst.
template <class Kernel>
DspStatus runKernel(const float* src, float* dst, int32_t len, DspVecMathHookWord* word)
{
    if (len <= 0) return DspErrSize;
    if (!src || !dst) return DspErrNullPointer;

    constexpr int kVectors = Kernel::kBlock / kLanes;
    static_assert(kVectors * kLanes == Kernel::kBlock && Kernel::kBlock <= 32,
                  "a block is whole vectors and fits one 32-bit lane mask");

    KernelEnvironment environment;
    DspStatus status = DspOk;
    // One block in registers, and its copies in memory for the special-element step. Declared
    // here, not in the loop, so that no instrumented build needs cleanup code for them.
    VecF blockIn[kVectors];
    VecF blockOut[kVectors];
    alignas(64) float xs[Kernel::kBlock];
    alignas(64) float ys[Kernel::kBlock];
    const int32_t blockEnd = len - len % Kernel::kBlock;
    int32_t i = 0;
    for (; i < blockEnd; i += Kernel::kBlock)
    {
        uint32_t special = 0;
        for (int v = 0; v < kVectors; ++v) blockIn[v] = simd::loadu(src + i + v * kLanes);
        for (int v = 0; v < kVectors; ++v)
        {
            const Lanes lanes = Kernel::fastPath(blockIn[v]);
            blockOut[v] = withLargeLanes<Kernel>(blockIn[v], lanes.result);
            special |= lanes.special << (v * kLanes);
        }
        if (__builtin_expect(special != 0, 0))
        {
            for (int v = 0; v < kVectors; ++v)
            {
                simd::store(xs + v * kLanes, blockIn[v]);
                simd::store(ys + v * kLanes, blockOut[v]);
            }
            status =
                runSpecialElements<Kernel>(xs, ys, special, i, src, dst, word, environment, status);
            for (int v = 0; v < kVectors; ++v) blockOut[v] = simd::load(ys + v * kLanes);
        }
        for (int v = 0; v < kVectors; ++v) simd::storeu(dst + i + v * kLanes, blockOut[v]);
    }

    for (; i < len; i += kLanes)
    {
        const int n = len - i < kLanes ? len - i : kLanes;
        const VecF x = n == kLanes ? simd::loadu(src + i) : loadGroup(src + i, n);
        const Lanes lanes = Kernel::fastPath(x);
        VecF y = withLargeLanes<Kernel>(x, lanes.result);
        uint32_t special = lanes.special;
        special &= (1u << n) - 1u; // n < 32: a group is one vector
        if (__builtin_expect(special != 0, 0))
        {
            simd::store(xs, x);
            simd::store(ys, y);
            status =
                runSpecialElements<Kernel>(xs, ys, special, i, src, dst, word, environment, status);
            y = simd::load(ys);
        }
        if (n == kLanes)
            simd::storeu(dst + i, y);
        else
            simd::storePartial(dst + i, y, n);
    }
    environment.leave();
    return status;
}
} // namespace dsp::DSP_LEVEL_NS::vecmath

#endif // DSP_LEVEL_NS
