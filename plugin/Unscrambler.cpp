/*
 * Computes the keystream described in Unscrambler.h and XORs it over the bytes, either one byte
 * per step or, with AVX-512, four bytes per step in four 64-bit lanes. unscrambleBytes chooses the
 * path on each call from the test override, the length, the overlap of the two ranges and a cached
 * processor check. Both paths give the same bytes, since lane j of the vector step at index i
 * computes the state for byte i + j, and the scalar path finishes the tail.
 */
#include "Unscrambler.h"

#include "dsp/Dsp.h"

#include <atomic>
#include <immintrin.h>

namespace
{
// Read with relaxed order on every call; tests change it and it defaults to automatic.
std::atomic<UnscramblePath> forcedPath{UnscramblePath::automatic};

uint8_t keystreamByte(uint64_t key, uint64_t index)
{
    // Unsigned arithmetic, so the state wraps modulo 2^64 for any key and index.
    const uint64_t z = splitMix64Mix(key + (index + 2) * kSplitMix64Increment);
    return static_cast<uint8_t>(z ^ (z >> 32));
}

void byteAtATime(const uint8_t* source, uint8_t* destination, uint64_t from, uint64_t length,
                 uint64_t key)
{
    // Starting at `from` lets the vector path hand over its remaining tail.
    for (uint64_t i = from; i < length; ++i)
        destination[i] = static_cast<uint8_t>(source[i] ^ keystreamByte(key, i));
}

// Four keystream values per step, one in each 64-bit lane; the last length % 4 bytes go singly.
__attribute__((target("avx512f,avx512dq,avx512vl"))) void
fourAtATime(const uint8_t* source, uint8_t* destination, uint64_t length, uint64_t key)
{
    // These are the multipliers of splitMix64Mix, applied lane by lane.
    const __m256i mul1 = _mm256_set1_epi64x(static_cast<long long>(0xBF58476D1CE4E5B9ull));
    const __m256i mul2 = _mm256_set1_epi64x(static_cast<long long>(0x94D049BB133111EBull));
    const __m256i step = _mm256_set1_epi64x(static_cast<long long>(4 * kSplitMix64Increment));
    // The lanes start at the states of indices 0 to 3, and each step adds four increments, moving
    // every lane four indices on.
    __m256i state =
        _mm256_add_epi64(_mm256_set1_epi64x(static_cast<long long>(key)),
                         _mm256_setr_epi64x(static_cast<long long>(2 * kSplitMix64Increment),
                                            static_cast<long long>(3 * kSplitMix64Increment),
                                            static_cast<long long>(4 * kSplitMix64Increment),
                                            static_cast<long long>(5 * kSplitMix64Increment)));

    // For a length of 10, whole is 8: two vector steps, then bytes 8 and 9 one at a time.
    const uint64_t whole = length & ~uint64_t{3};
    for (uint64_t i = 0; i < whole; i += 4)
    {
        __m256i z = _mm256_xor_si256(state, _mm256_srli_epi64(state, 30));
        z = _mm256_mullo_epi64(z, mul1);
        z = _mm256_xor_si256(z, _mm256_srli_epi64(z, 27));
        z = _mm256_mullo_epi64(z, mul2);
        z = _mm256_xor_si256(z, _mm256_srli_epi64(z, 31));
        // The extra fold by 32 matches keystreamByte's z ^ (z >> 32).
        z = _mm256_xor_si256(z, _mm256_srli_epi64(z, 32));
        // The masked conversion truncates each lane to its low byte and packs the four bytes into
        // the low 32 bits, with lane 0 lowest, so on little-endian x86 byte i + j gets lane j.
        const auto keystream = static_cast<uint32_t>(
            _mm_cvtsi128_si32(_mm256_mask_cvtepi64_epi8(_mm_setzero_si128(), 0xF, z)));

        uint32_t word;
        // memcpy reads and writes the four bytes at any alignment.
        __builtin_memcpy(&word, source + i, 4);
        word ^= keystream;
        __builtin_memcpy(destination + i, &word, 4);
        state = _mm256_add_epi64(state, step);
    }
    byteAtATime(source, destination, whole, length, key);
}

bool offersAvx512()
{
    constexpr uint64_t needed = (uint64_t{1} << 20)    // AVX-512 F
                                | (uint64_t{1} << 25)  // AVX-512 DQ
                                | (uint64_t{1} << 26)  // AVX-512 VL
                                | (uint64_t{1} << 33); // the system saves the AVX-512 state
    uint64_t mask = 0;
    return DspGetCpuFeatures(&mask) == DspOk && (mask & needed) == needed;
}

bool rangesOverlap(const uint8_t* a, const uint8_t* b, uint64_t length)
{
    const auto x = reinterpret_cast<uintptr_t>(a);
    const auto y = reinterpret_cast<uintptr_t>(b);
    // Half-open ranges; identical pointers also count as overlapping, so an in-place call takes
    // the byte path under automatic.
    return x < y + length && y < x + length;
}
} // namespace

bool fourAtATimeUnscrambleAvailable()
{
    // Queried once; C++ makes this static's initialisation thread-safe.
    static const bool available = offersAvx512();
    return available;
}

void setUnscramblePathForTests(UnscramblePath path)
{
    forcedPath.store(path, std::memory_order_relaxed);
}

void unscrambleBytes(const void* source, void* destination, uint64_t length, uint64_t key)
{
    const auto* from = static_cast<const uint8_t*>(source);
    auto* to = static_cast<uint8_t*>(destination);
    const UnscramblePath path = forcedPath.load(std::memory_order_relaxed);

    // A forced four-byte path skips the length, overlap and availability checks. A length under 4
    // still works on that path, since whole is then 0.
    const bool four = path == UnscramblePath::fourAtATime ||
                      (path == UnscramblePath::automatic && length >= 4 &&
                       !rangesOverlap(from, to, length) && fourAtATimeUnscrambleAvailable());
    if (four)
        fourAtATime(from, to, length, key);
    else
        byteAtATime(from, to, 0, length, key);
}

void unscrambleText(const void* source, void* destination, uint64_t length, uint64_t key)
{
    unscrambleBytes(source, destination, length, key);
}
