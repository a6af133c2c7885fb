#!/usr/bin/env python3
"""Prints the stored form of a text that the plug-in keeps scrambled, as a C++ initializer.

Usage: scramble_text.py KEY TEXT   (KEY in decimal or 0x hexadecimal)

The keystream is the one the plug-in's unscrambler applies (XOR is its own inverse): byte i is
XORed with the low byte of z ^ (z >> 32), z the SplitMix64 output for state KEY + (i + 2) * gamma.
"""
import sys

MASK = (1 << 64) - 1
GAMMA = 0x9E3779B97F4A7C15


def mix(state):
    z = state ^ (state >> 30)
    z = (z * 0xBF58476D1CE4E5B9) & MASK
    z ^= z >> 27
    z = (z * 0x94D049BB133111EB) & MASK
    return z ^ (z >> 31)


def scramble(data, key):
    out = bytearray()
    for i, byte in enumerate(data):
        z = mix((key + (i + 2) * GAMMA) & MASK)
        out.append(byte ^ ((z ^ (z >> 32)) & 0xFF))
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    key = int(sys.argv[1], 0) & MASK
    stored = scramble(sys.argv[2].encode("utf-8"), key)
    print("// " + sys.argv[2])
    print("constexpr uint8_t bytes[] = {" + ", ".join("0x%02X" % b for b in stored) + "};")
    print("constexpr uint64_t key = 0x%016XULL;" % key)


if __name__ == "__main__":
    main()
