// Shared by the exponential's tests: float bit patterns, the record and hook word of each code
// level, and a recorder of hook calls.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/FloatBits.h"
#include "vm/VecExp.h"
#include "vm/VecMathTestSeam.h"

namespace vtest
{
inline const dsp::DspVecMathRecord& expRecord(int level)
{
    switch (level)
    {
    case 0:
        return dsp::sse42::DspVecExpRecord_Sse42;
    case 1:
        return dsp::avx2::DspVecExpRecord_Avx2;
    case 2:
        return dsp::avx512::DspVecExpRecord_Avx512;
    default:
        return dsp::apx::DspVecExpRecord_Apx;
    }
}

inline int32_t* expHookWord(int level, int slot)
{
    static int32_t* const words[4][3] = {
        {&dsp::sse42::DspVecExpSlot0HookWord_Sse42, &dsp::sse42::DspVecExpSlot1HookWord_Sse42,
         &dsp::sse42::DspVecExpSlot2HookWord_Sse42},
        {&dsp::avx2::DspVecExpSlot0HookWord_Avx2, &dsp::avx2::DspVecExpSlot1HookWord_Avx2,
         &dsp::avx2::DspVecExpSlot2HookWord_Avx2},
        {&dsp::avx512::DspVecExpSlot0HookWord_Avx512, &dsp::avx512::DspVecExpSlot1HookWord_Avx512,
         &dsp::avx512::DspVecExpSlot2HookWord_Avx512},
        {&dsp::apx::DspVecExpSlot0HookWord_Apx, &dsp::apx::DspVecExpSlot1HookWord_Apx,
         &dsp::apx::DspVecExpSlot2HookWord_Apx}};
    return words[level][slot];
}

// One hook call as the hook saw it.
struct HookCall
{
    int32_t status;
    int32_t index;
    const float* src1;
    const float* src2;
    float* dst1;
    float* dst2;
    int32_t* word;
    uint32_t resultBits; // dst1[index] when the hook ran
    uint32_t mxcsr;      // the control registers while the hook ran
    uint16_t x87Word;
};

// Records every hook call while alive; optionally overwrites the flagged element's result.
class HookRecorder
{
public:
    HookRecorder()
    {
        active() = this;
        dsp::test::setVecMathHookObserver(&HookRecorder::observe);
    }
    ~HookRecorder()
    {
        dsp::test::setVecMathHookObserver(nullptr);
        active() = nullptr;
    }
    HookRecorder(const HookRecorder&) = delete;
    HookRecorder& operator=(const HookRecorder&) = delete;

    const std::vector<HookCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    // From now on the hook writes this value over the element's result.
    void replaceResultWith(float value)
    {
        replace_ = true;
        replacement_ = value;
    }

private:
    static HookRecorder*& active()
    {
        static HookRecorder* recorder = nullptr;
        return recorder;
    }
    static void observe(int32_t status, int32_t index, const float* src1, const float* src2,
                        float* dst1, float* dst2, int32_t* word)
    {
        HookRecorder* self = active();
        if (!self) return;
        uint32_t mxcsr;
        uint16_t x87Word;
        __asm__ volatile("stmxcsr %0\n\tfnstcw %1" : "=m"(mxcsr), "=m"(x87Word));
        self->calls_.push_back(
            {status, index, src1, src2, dst1, dst2, word, bitsOf(dst1[index]), mxcsr, x87Word});
        if (self->replace_) dst1[index] = self->replacement_;
    }

    std::vector<HookCall> calls_;
    bool replace_ = false;
    float replacement_ = 0.0f;
};
} // namespace vtest
