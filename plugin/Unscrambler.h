#pragma once

#include <cstdint>

// Texts the module keeps scrambled rather than as plain strings are turned back by XOR with a
// keystream of the SplitMix64 generator: byte i of a text with key k is XORed with the low byte of
// z ^ (z >> 32), z being the generator's output for the state k + (i + 2) * 0x9E3779B97F4A7C15.
// The same call scrambles and unscrambles, so tools/scramble_text.py and this code agree.

// Writes `length` bytes to destination; nothing when length is 0. Allocates nothing.
void unscrambleBytes(const void* source, void* destination, uint64_t length, uint64_t key);

// What every caller of a stored text uses; forwards to unscrambleBytes.
void unscrambleText(const void* source, void* destination, uint64_t length, uint64_t key);

// The SplitMix64 output function of one generator state.
constexpr uint64_t splitMix64Mix(uint64_t state)
{
    uint64_t z = state ^ (state >> 30);
    z *= 0xBF58476D1CE4E5B9ull;
    z ^= z >> 27;
    z *= 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint64_t kSplitMix64Increment = 0x9E3779B97F4A7C15ull;

// Test seam: which way unscrambleBytes goes. `automatic` takes four bytes per step with AVX-512
// when the processor offers it and the ranges do not overlap, and one byte per step otherwise.
enum class UnscramblePath
{
    automatic,
    byteAtATime,
    fourAtATime, // only where fourAtATimeUnscrambleAvailable(); ignores overlap
};
void setUnscramblePathForTests(UnscramblePath path);
bool fourAtATimeUnscrambleAvailable();
