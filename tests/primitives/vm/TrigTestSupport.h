// Shared by the sine and cosine tests: every kernel of every level's records with its threshold and
// block, and double-precision references in units in the last place.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "support/FloatBits.h"
#include "support/RunnableLevels.h"
#include "vm/VecTrig.h"

namespace vtest
{
enum class Trig
{
    sine,
    cosine
};

struct TrigKernel
{
    Trig function;
    int level;
    int slot;
    float threshold;
    int block;
};

// The twenty-four kernels, level by level, sine before cosine, slot by slot.
inline std::vector<TrigKernel> trigKernels()
{
    std::vector<TrigKernel> kernels;
    for (int level = 0; level < kCodeLevels; ++level)
        for (Trig function : {Trig::sine, Trig::cosine})
            for (int slot = 0; slot < 3; ++slot)
            {
                const float threshold = level == 0 || slot == 2 ? 10000.0f : 524288.0f;
                const bool wide =
                    level >= 2 || (level == 1 && slot == 1 && function == Trig::cosine);
                const int block = wide ? 32 : 16;
                kernels.push_back({function, level, slot, threshold, block});
            }
    return kernels;
}

inline const dsp::DspVecMathRecord& trigRecord(Trig function, int level)
{
    using namespace dsp;
    static const DspVecMathRecord* const records[kCodeLevels][2] = {
        {&sse42::DspVecSinRecord_Sse42, &sse42::DspVecCosRecord_Sse42},
        {&avx2::DspVecSinRecord_Avx2, &avx2::DspVecCosRecord_Avx2},
        {&avx512::DspVecSinRecord_Avx512, &avx512::DspVecCosRecord_Avx512},
        {&apx::DspVecSinRecord_Apx, &apx::DspVecCosRecord_Apx}};
    return *records[level][function == Trig::cosine];
}

inline dsp::DspVecMathKernel kernelOf(const TrigKernel& k)
{
    return trigRecord(k.function, k.level).slot[k.slot];
}

inline int32_t* trigHookWord(const TrigKernel& k)
{
    using namespace dsp;
    static int32_t* const words[kCodeLevels][2][3] = {
        {{&sse42::DspVecSinSlot0HookWord_Sse42, &sse42::DspVecSinSlot1HookWord_Sse42,
          &sse42::DspVecSinSlot2HookWord_Sse42},
         {&sse42::DspVecCosSlot0HookWord_Sse42, &sse42::DspVecCosSlot1HookWord_Sse42,
          &sse42::DspVecCosSlot2HookWord_Sse42}},
        {{&avx2::DspVecSinSlot0HookWord_Avx2, &avx2::DspVecSinSlot1HookWord_Avx2,
          &avx2::DspVecSinSlot2HookWord_Avx2},
         {&avx2::DspVecCosSlot0HookWord_Avx2, &avx2::DspVecCosSlot1HookWord_Avx2,
          &avx2::DspVecCosSlot2HookWord_Avx2}},
        {{&avx512::DspVecSinSlot0HookWord_Avx512, &avx512::DspVecSinSlot1HookWord_Avx512,
          &avx512::DspVecSinSlot2HookWord_Avx512},
         {&avx512::DspVecCosSlot0HookWord_Avx512, &avx512::DspVecCosSlot1HookWord_Avx512,
          &avx512::DspVecCosSlot2HookWord_Avx512}},
        {{&apx::DspVecSinSlot0HookWord_Apx, &apx::DspVecSinSlot1HookWord_Apx,
          &apx::DspVecSinSlot2HookWord_Apx},
         {&apx::DspVecCosSlot0HookWord_Apx, &apx::DspVecCosSlot1HookWord_Apx,
          &apx::DspVecCosSlot2HookWord_Apx}}};
    return words[k.level][k.function == Trig::cosine][k.slot];
}

// Whether this processor runs the level's kernels; where it does not, says that they are skipped.
inline bool runsLevel(int level)
{
    if (codeLevelRunnable(level)) return true;
    std::printf("skipping the %s kernels: this processor cannot run them\n", codeLevelName(level));
    return false;
}

inline std::string trigName(const TrigKernel& k)
{
    return std::string(k.function == Trig::sine ? "Sin" : "Cos") + "Slot" + std::to_string(k.slot) +
           "_" + codeLevelName(k.level);
}

inline void PrintTo(const TrigKernel& k, std::ostream* os)
{
    *os << trigName(k);
}

// The kernel applied to one element (a tail group of one).
inline float trigOf(const TrigKernel& k, float x)
{
    float y = 0.0f;
    kernelOf(k)(&x, &y, 1);
    return y;
}

inline double referenceTrig(Trig function, float x)
{
    return function == Trig::sine ? std::sin(static_cast<double>(x))
                                  : std::cos(static_cast<double>(x));
}

// |y - exact| in units in the last place of the float binade that holds the exact value.
inline double ulpError(float y, double exact)
{
    const double magnitude = std::fabs(exact);
    int exponent = 0;
    std::frexp(magnitude, &exponent); // magnitude = f 2^exponent, f in [0.5, 1)
    const double ulp = std::ldexp(1.0, std::max(exponent - 24, -149));
    return std::fabs(static_cast<double>(y) - exact) / ulp;
}
// Whether y, printed with as many significant digits as `shown`, reads the same; a `shown` of "0x"
// and eight hex digits is the bit pattern.
inline bool showsAs(float y, const char* shown)
{
    if (std::strncmp(shown, "0x", 2) == 0) return bitsOf(y) == std::strtoul(shown, nullptr, 16);
    int digits = 0;
    bool leading = true;
    for (const char* c = shown; *c && *c != 'e'; ++c)
    {
        if (*c < '0' || *c > '9') continue;
        if (*c != '0') leading = false;
        if (!leading) ++digits;
    }
    digits = std::max(digits, 1);
    char printedY[64], printedShown[64];
    std::snprintf(printedY, sizeof printedY, "%.*e", digits - 1, static_cast<double>(y));
    std::snprintf(printedShown, sizeof printedShown, "%.*e", digits - 1,
                  std::strtod(shown, nullptr));
    return std::strcmp(printedY, printedShown) == 0;
}
} // namespace vtest
