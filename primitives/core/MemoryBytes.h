// Byte-level moves shared by the memory-block kernels of one level: loads and stores of 1 to 32
// bytes at any address, and the string instructions with the direction flag cleared for their
// run. Included by per-level sources after DspLevel.h; everything has internal linkage.
#pragma once

#ifndef DSP_LEVEL_NS
#error "MemoryBytes.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>
#include <cstring>

#include "core/simd/Simd.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using Byte = unsigned char;

inline uintptr_t addressOf(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

// Scalar pieces: fixed-size memcpy compiles to one move each way.
template <typename Word> inline Word loadWord(const Byte* p)
{
    Word w;
    std::memcpy(&w, p, sizeof(Word));
    return w;
}
template <typename Word> inline void storeWord(Byte* p, Word w)
{
    std::memcpy(p, &w, sizeof(Word));
}
template <typename Word> inline void moveWord(const Byte* s, Byte* d)
{
    storeWord<Word>(d, loadWord<Word>(s));
}

inline simd::I4 load16u(const Byte* p)
{
    return simd::loadBytes<simd::I4>(p);
}
inline simd::I4 load16a(const Byte* p)
{
    return simd::loadBytesAligned<simd::I4>(p);
}
inline void store16u(Byte* p, simd::I4 v)
{
    simd::storeBytes(p, v);
}
inline void store16a(Byte* p, simd::I4 v)
{
    simd::storeBytesAligned(p, v);
}
inline void stream16(Byte* p, simd::I4 v)
{
    simd::streamBytes(p, v);
}

#if DSP_LEVEL >= 1
inline simd::I8 load32u(const Byte* p)
{
    return simd::loadBytes<simd::I8>(p);
}
inline simd::I8 load32a(const Byte* p)
{
    return simd::loadBytesAligned<simd::I8>(p);
}
inline void store32u(Byte* p, simd::I8 v)
{
    simd::storeBytes(p, v);
}
inline void store32a(Byte* p, simd::I8 v)
{
    simd::storeBytesAligned(p, v);
}
inline void stream32(Byte* p, simd::I8 v)
{
    simd::streamBytes(p, v);
}

// String instructions. The flags are saved around the move, the direction flag cleared for it,
// and the saved flags restored after it, so a set direction flag is set again. The stack pointer
// steps over the red zone first: the compiler may keep values there, and pushfq would overwrite
// them.
#define DSP_STRING_OP(instruction)                                                                 \
    "lea -128(%%rsp), %%rsp\n\t"                                                                   \
    "pushfq\n\t"                                                                                   \
    "cld\n\t" instruction "\n\t"                                                                   \
    "popfq\n\t"                                                                                    \
    "lea 128(%%rsp), %%rsp"

// count elements of Word bytes each, ascending.
template <int Word> inline void repMove(const Byte* s, Byte* d, uint64_t count)
{
    if constexpr (Word == 8)
        __asm__ volatile(DSP_STRING_OP("rep movsq")
                         : "+S"(s), "+D"(d), "+c"(count)
                         :
                         : "memory", "cc");
    else if constexpr (Word == 4)
        __asm__ volatile(DSP_STRING_OP("rep movsl")
                         : "+S"(s), "+D"(d), "+c"(count)
                         :
                         : "memory", "cc");
    else if constexpr (Word == 2)
        __asm__ volatile(DSP_STRING_OP("rep movsw")
                         : "+S"(s), "+D"(d), "+c"(count)
                         :
                         : "memory", "cc");
    else
        __asm__ volatile(DSP_STRING_OP("rep movsb")
                         : "+S"(s), "+D"(d), "+c"(count)
                         :
                         : "memory", "cc");
}

// count bytes of value, ascending.
inline void repStoreBytes(Byte* d, uint64_t count, uint8_t value)
{
    __asm__ volatile(DSP_STRING_OP("rep stosb")
                     : "+D"(d), "+c"(count)
                     : "a"(value)
                     : "memory", "cc");
}
#undef DSP_STRING_OP
#endif
} // namespace
} // namespace dsp::DSP_LEVEL_NS
