// The caller's floating-point control registers in tests: MXCSR bits and the x87 control word,
// each set for a scope and put back afterwards.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

namespace vtest
{
constexpr uint32_t kDefaultMxcsr = 0x1F80;
constexpr uint32_t kFlushToZero = 0x8000;
constexpr uint32_t kDenormalsAreZero = 0x0040;
constexpr uint32_t kRoundUp = 0x4000;
constexpr uint32_t kRoundTowardZero = 0x6000;
constexpr uint32_t kAllFlags = 0x3F;
constexpr uint32_t kPrecisionFlag = 0x20;

inline uint16_t x87ControlWord()
{
    uint16_t word;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

inline void setX87ControlWord(uint16_t word)
{
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(word));
}

// Sets MXCSR for the scope of a test and puts the default back however the test ends.
class ScopedMxcsr
{
public:
    explicit ScopedMxcsr(uint32_t value) { _mm_setcsr(value); }
    ~ScopedMxcsr() { _mm_setcsr(kDefaultMxcsr); }
    ScopedMxcsr(const ScopedMxcsr&) = delete;
    ScopedMxcsr& operator=(const ScopedMxcsr&) = delete;
};

// Sets the x87 control word for the scope of a test; the previous word comes back afterwards.
class ScopedX87Word
{
public:
    explicit ScopedX87Word(uint16_t word) : saved_(x87ControlWord()) { setX87ControlWord(word); }
    ~ScopedX87Word() { setX87ControlWord(saved_); }
    ScopedX87Word(const ScopedX87Word&) = delete;
    ScopedX87Word& operator=(const ScopedX87Word&) = delete;

private:
    uint16_t saved_;
};
} // namespace vtest
