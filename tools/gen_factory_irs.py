#!/usr/bin/env python3
"""Generates the factory speaker-cabinet impulse responses that ship in the plug-in's bundle.

Each response is a unit impulse with a short diffuse tail (cone break-up and near reflections)
run through the filters that shape a guitar cabinet: a low cut at the box's tuning, a resonance
bump (closed backs), a low-mid scoop, a presence peak and a steep top-end roll-off; an open back
adds the rear wave, a delayed and inverted copy. Output: 48 kHz mono 24-bit WAV files.

Usage: gen_factory_irs.py OUTDIR          write the files
       gen_factory_irs.py --check OUTDIR  compare with the files there byte for byte
"""
import io
import math
import os
import sys
import wave

RATE = 48000
LENGTH = 2048  # 42.7 ms: longer than any cabinet rings
PEAK = 0.8


def biquad(kind, freq, q, gain_db=0.0):
    """RBJ cookbook coefficients (b0, b1, b2, a1, a2), normalised by a0."""
    w = 2.0 * math.pi * freq / RATE
    cw, sw = math.cos(w), math.sin(w)
    alpha = sw / (2.0 * q)
    a = 10.0 ** (gain_db / 40.0)
    if kind == "lowpass":
        b = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2]
        den = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "highpass":
        b = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2]
        den = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "peak":
        b = [1 + alpha * a, -2 * cw, 1 - alpha * a]
        den = [1 + alpha / a, -2 * cw, 1 - alpha / a]
    else:
        raise ValueError(kind)
    return [b[0] / den[0], b[1] / den[0], b[2] / den[0], den[1] / den[0], den[2] / den[0]]


def run_filter(signal, coeffs):
    b0, b1, b2, a1, a2 = coeffs
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in signal:
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def noise(seed):
    """xorshift64*: uniform values in [-1, 1), the same on every machine."""
    state = seed
    while True:
        state ^= state >> 12
        state ^= (state << 25) & 0xFFFFFFFFFFFFFFFF
        state ^= state >> 27
        value = (state * 0x2545F4914F6CDD1D) & 0xFFFFFFFFFFFFFFFF
        yield (value >> 11) / float(1 << 52) - 1.0


def excitation(seed, tail_level, tail_ms):
    gen = noise(seed)
    tau = tail_ms * RATE / 1000.0
    signal = [tail_level * next(gen) * math.exp(-n / tau) for n in range(LENGTH)]
    signal[0] += 1.0
    return signal


CABINETS = [
    {
        "name": "Closed 4x12.wav",
        "seed": 0x4A12C105ED,
        "tail": (0.10, 1.6),
        "rear_wave": None,
        "filters": [("highpass", 72, 0.9, 0), ("peak", 105, 1.3, 5.0), ("peak", 420, 1.0, -4.0),
                    ("peak", 1300, 1.2, 2.0), ("peak", 2900, 1.6, 6.0), ("lowpass", 4800, 0.75, 0),
                    ("lowpass", 5200, 0.6, 0)],
    },
    {
        "name": "Closed 1x12.wav",
        "seed": 0x1A12C105ED,
        "tail": (0.08, 1.1),
        "rear_wave": None,
        "filters": [("highpass", 95, 0.8, 0), ("peak", 135, 1.2, 3.0), ("peak", 500, 0.9, -3.0),
                    ("peak", 2300, 1.4, 4.5), ("lowpass", 5600, 0.75, 0), ("lowpass", 6400, 0.6, 0)],
    },
    {
        "name": "Open 2x12.wav",
        "seed": 0x2A120BE4,
        "tail": (0.14, 2.4),
        "rear_wave": (1.15, -0.35),
        "filters": [("highpass", 110, 0.6, 0), ("peak", 380, 1.0, -2.5), ("peak", 3200, 1.3, 5.0),
                    ("lowpass", 6000, 0.75, 0), ("lowpass", 7000, 0.6, 0)],
    },
]


def response(cabinet):
    signal = excitation(cabinet["seed"], *cabinet["tail"])
    if cabinet["rear_wave"]:
        delay_ms, gain = cabinet["rear_wave"]
        d = int(round(delay_ms * RATE / 1000.0))
        signal = [s + (gain * signal[n - d] if n >= d else 0.0) for n, s in enumerate(signal)]
    for kind, freq, q, gain_db in cabinet["filters"]:
        signal = run_filter(signal, biquad(kind, freq, q, gain_db))
    # Fade the last quarter out with a half cosine so the response ends in silence.
    fade = LENGTH // 4
    for i in range(fade):
        signal[LENGTH - fade + i] *= 0.5 * (1.0 + math.cos(math.pi * (i + 1) / fade))
    scale = PEAK / max(abs(s) for s in signal)
    return [s * scale for s in signal]


def wav_bytes(samples):
    frames = bytearray()
    for s in samples:
        v = int(round(s * 8388607.0))
        v = max(-8388608, min(8388607, v))
        frames += (v & 0xFFFFFF).to_bytes(3, "little")
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(3)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))
    return out.getvalue()


def main():
    args = sys.argv[1:]
    check = bool(args) and args[0] == "--check"
    if check:
        args = args[1:]
    if len(args) != 1:
        sys.exit(__doc__)
    outdir = args[0]
    failed = False
    for cabinet in CABINETS:
        data = wav_bytes(response(cabinet))
        path = os.path.join(outdir, cabinet["name"])
        if check:
            with open(path, "rb") as f:
                if f.read() != data:
                    print("differs: " + path)
                    failed = True
        else:
            with open(path, "wb") as f:
                f.write(data)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
