#!/usr/bin/env python3
"""Writes primitives/vm/TrigTables.h: the tables of the vector sine and cosine's large-argument path.

Everything is computed in exact integer arithmetic. pi is bracketed between two rationals 2^-PRECISION
apart (Machin's formula on fixed-point integers with guard bits), and so is every sine and cosine
(Taylor series on the bracket); each value is rounded from both ends of its bracket and the tool
stops if the two ends round differently, so every committed bit is right. Quad precision would not
do: the high entries of the reduction table need 1/pi down to 2^-200 and beyond.

    gen_trig_tables.py OUTPUT      write the header
    gen_trig_tables.py --check F   exit 1 unless F holds exactly what this tool writes
    gen_trig_tables.py --fft-sine OUTPUT | --fft-sine --check F
                                   the same for primitives/fft/FftSineTable1024.cpp, the FFT's
                                   quarter-wave sine table of sine order 10
    gen_trig_tables.py --double OUTPUT | --double --check F
                                   the same for primitives/dft/DoubleSinCosTables.h, the tables of
                                   the double-precision sine and cosine
    gen_trig_tables.py --radix OUTPUT | --radix --check F
                                   the same for primitives/dft/ComplexRadixConstants.h, the
                                   constants of the complex radix butterflies
"""
import sys
from fractions import Fraction
from math import isqrt

from exact_tables import round_to, write_or_check

PRECISION = 480  # bits below the binary point of every bracket
GUARD = 64       # extra fixed-point bits of the series, which absorb their truncation errors


def _atan_inverse(x, one):
    """atan(1/x) in fixed point with scale `one`, each term truncated (error a few units)."""
    total, power, n, sign = 0, one // x, 1, 1
    x2 = x * x
    while power:
        total += sign * (power // n)
        power //= x2
        n += 2
        sign = -sign
    return total


def pi_bracket(precision=PRECISION):
    """(low, high) with low < pi < high, 2^-precision apart."""
    one = 1 << (precision + GUARD)
    value = 16 * _atan_inverse(5, one) - 4 * _atan_inverse(239, one)
    centre = Fraction(value, one)
    slack = Fraction(1, 1 << precision)
    return centre - slack, centre + slack


PI_LOW, PI_HIGH = pi_bracket()


def _series(angle, one, start):
    """sum (-1)^i angle^(2i+start) / (2i+start)! for a fixed-point angle (scale `one`)."""
    term = one if start == 0 else angle
    total, n = term, start
    while term:
        term = -term * angle * angle // (one * one * (n + 1) * (n + 2))
        total += term
        n += 2
    return total


def sin_cos_turn(j, n):
    """Brackets (low, high) of sin(2 pi j / n) and of cos(2 pi j / n). Where the value is 0 or
    +-1 (4j a multiple of n) both ends are that exact value."""
    j %= n
    if (4 * j) % n == 0:
        quarter = 4 * j // n
        s, c = [(0, 1), (1, 0), (0, -1), (-1, 0)][quarter]
        return (Fraction(s), Fraction(s)), (Fraction(c), Fraction(c))
    one = 1 << (PRECISION + GUARD)
    mid = (PI_LOW + PI_HIGH) / 2
    angle = (2 * mid * j * one / n).__floor__()
    centre_s = Fraction(_series(angle, one, 1), one)
    centre_c = Fraction(_series(angle, one, 0), one)
    slack = Fraction(16, 1 << PRECISION)  # the bracket of pi, times 2 pi, plus the series' errors
    return (centre_s - slack, centre_s + slack), (centre_c - slack, centre_c + slack)


def round_bracket(bracket, bits=24):
    a, b = round_to(bracket[0], bits), round_to(bracket[1], bits)
    if a != b:
        sys.exit("bracket too wide to round; raise PRECISION")
    return a


def nearest_power_of_two(bracket):
    """sign(c) 2^k, k the integer nearest log2 |c| (the upper one where |c| = sqrt(1/2) 2^i);
    0 where c = 0."""
    low, high = bracket
    if low == high == 0:
        return Fraction(0)
    sign = 1 if low > 0 else -1
    magnitude = min(abs(low), abs(high))
    k = magnitude.numerator.bit_length() - magnitude.denominator.bit_length()
    while Fraction(2) ** k > magnitude:
        k -= 1
    # Between 2^k and 2^(k+1): the nearest exponent on the log scale is k+1 from 2^k sqrt(2) up.
    # |c|^2 = 2^(2k+1) happens only where |c| = sqrt(1/2), and there the upper one is taken.
    square_low, square_high = min(low * low, high * high), max(low * low, high * high)
    tie = Fraction(2) ** (2 * k + 1)
    if square_low >= tie or square_high >= tie >= square_low:
        k += 1
    return sign * Fraction(2) ** k


def turn_table(offset):
    """Entry j: {cos a - C, sin a, sin a - S, C} for a = 2 pi (j + offset) / 256."""
    rows = []
    for j in range(256):
        s, c = sin_cos_turn(j + offset, 256)
        power = nearest_power_of_two(c)
        sine = round_bracket(s)
        rows.append((round_bracket((c[0] - power, c[1] - power)), sine,
                     round_bracket((s[0] - sine, s[1] - sine)), power))
    return rows


def reduction_table():
    """Entry e: floor(2^(e - 55) / pi) mod 2^96 as three 32-bit words, most significant first."""
    rows = []
    for e in range(256):
        scale = Fraction(2) ** (e - 55)
        low, high = (scale / PI_HIGH).__floor__(), (scale / PI_LOW).__floor__()
        if low != high:
            sys.exit("pi bracket too wide for the reduction table; raise PRECISION")
        w = low % (1 << 96)
        rows.append(((w >> 64) & 0xFFFFFFFF, (w >> 32) & 0xFFFFFFFF, w & 0xFFFFFFFF))
    return rows


def float_literal(value):
    if value == 0:
        return "0x0p+0f"
    text = float(value).hex()  # exact: every value here is a float
    mantissa, exponent = text.split("p")
    mantissa = mantissa.rstrip("0").rstrip(".")
    return mantissa + "p" + exponent + "f"


def emit_turns(name, rows):
    out = [f"alignas(16) constexpr float {name}[256][4] = {{"]
    for row in rows:
        out.append("    {" + ", ".join(float_literal(v) for v in row) + "},")
    out.append("};")
    return out


def header():
    lines = [
        "// Generated by tools/gen_trig_tables.py; do not edit. The large-argument path of the vector",
        "// sine and cosine: bits of 1/pi by exponent, and sines and cosines of the 256ths of a turn.",
        "// The arrays have internal linkage, so every code level that includes this header holds its",
        "// own copy.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "// clang-format off",
        "namespace dsp::trig_tables",
        "{",
        "// Entry e: floor(2^(e - 55) / pi) mod 2^96, most significant 32-bit word first.",
        "constexpr uint32_t kReduction[256][3] = {",
    ]
    for row in reduction_table():
        lines.append("    {" + ", ".join(f"0x{w:08X}u" for w in row) + "},")
    lines.append("};")
    lines += ["", "// Entry j, a = 2 pi j / 256: {cos a - C, sin a, sin a - S, C}, S = sin a rounded,",
              "// C = the signed power of two nearest cos a (0 where cos a = 0)."]
    lines += emit_turns("kSinTurns", turn_table(0))
    lines += ["", "// The same for the cosine: entry j of the sine table's entry j + 64."]
    lines += emit_turns("kCosTurns", turn_table(64))
    lines += ["} // namespace dsp::trig_tables", "// clang-format on", ""]
    return "\n".join(lines)


def fft_sine_source():
    """DspFftSineTable1024: entry k is the float nearest sin(2 pi k / 1024), k = 0 .. 256."""
    lines = [
        "// Generated by tools/gen_trig_tables.py --fft-sine; do not edit. The quarter-wave sine table",
        "// of sine order 10: entry k is the float nearest to sin(2 pi k / 1024), k = 0 .. 256.",
        "#include \"fft/FftMedium.h\"",
        "",
        "// clang-format off",
        "namespace dsp",
        "{",
        "alignas(64) const float DspFftSineTable1024[257] = {",
    ]
    values = [float_literal(round_bracket(sin_cos_turn(k, 1024)[0])) for k in range(257)]
    for row in range(0, 257, 4):
        lines.append("    " + ", ".join(values[row:row + 4]) + ",")
    lines += ["};", "} // namespace dsp", "// clang-format on", ""]
    return "\n".join(lines)


# ---- the double-precision sine and cosine -------------------------------------------------------

FOUR_OVER_PI_WORDS = 21  # 64-bit words of floor(4/pi 2^1280): the integer part and 1280 bits


def double_literal(value):
    if value == 0:
        return "0.0"
    return float(value).hex()  # exact: every value here is a double


def extended_literal(value):
    """An 80-bit value (64-bit significand) as a long double literal with an integer mantissa."""
    if value == 0:
        return "0.0L"
    sign = "-" if value < 0 else ""
    v = abs(value)
    e = v.numerator.bit_length() - v.denominator.bit_length()
    if Fraction(2) ** e > v:
        e -= 1
    mantissa = v / Fraction(2) ** (e - 63)
    assert mantissa.denominator == 1
    return f"{sign}0x{int(mantissa):016X}p{e - 63}L"


def double_sincos_table():
    """Entry i, a = i pi / 64: {C, S, sin a - S, cos a - C}, C and S cos a and sin a rounded."""
    rows = []
    for i in range(128):
        s, c = sin_cos_turn(i, 128)
        cosine, sine = round_bracket(c, 53), round_bracket(s, 53)
        rows.append((cosine, sine, round_bracket((s[0] - sine, s[1] - sine), 53),
                     round_bracket((c[0] - cosine, c[1] - cosine), 53)))
    return rows


def four_over_pi_words():
    """floor(4/pi 2^1280) as 64-bit words, least significant first."""
    low, high = pi_bracket(1400)
    scale = 4 * (1 << (64 * (FOUR_OVER_PI_WORDS - 1)))
    bits = (scale / high).__floor__()
    if bits != (scale / low).__floor__():
        sys.exit("pi bracket too wide for the bits of 4/pi; raise its precision")
    return [(bits >> (64 * k)) & 0xFFFFFFFFFFFFFFFF for k in range(FOUR_OVER_PI_WORDS)]


def taylor_extended(first, count):
    """The Taylor coefficients (-1)^k / (first + 2k)! of sine (first 5) or cosine (first 4), k =
    0 .. count-1, rounded to 64-bit significands."""
    values, factorial = [], 1
    for n in range(1, first + 2 * count):
        factorial *= n
        if n >= first and (n - first) % 2 == 0:
            k = (n - first) // 2
            values.append(round_to(Fraction((-1) ** k, factorial), 64))
    return values


def double_sincos_header():
    pi_mid = (PI_LOW + PI_HIGH) / 2
    lines = [
        "// Generated by tools/gen_trig_tables.py --double; do not edit. The tables of the",
        "// double-precision sine and cosine. The arrays have internal linkage, so every code level",
        "// that includes this header holds its own copy.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "// clang-format off",
        "namespace dsp::double_sincos_tables",
        "{",
        "// Entry i, a = i pi / 64: {cos a, sin a, sin a - entry 1, cos a - entry 0}, each rounded",
        "// to double.",
        "alignas(64) constexpr double kAngles[128][4] = {",
    ]
    for row in double_sincos_table():
        lines.append("    {" + ", ".join(double_literal(v) for v in row) + "},")
    lines += ["};", "",
              "// floor(4/pi 2^1280), least significant 64-bit word first: the last word is the",
              "// integer part.",
              f"constexpr uint64_t kFourOverPiBits[{FOUR_OVER_PI_WORDS}] = {{"]
    words = four_over_pi_words()
    for k in range(0, FOUR_OVER_PI_WORDS, 3):
        lines.append("    " + ", ".join(f"0x{w:016X}u" for w in words[k:k + 3]) + ",")
    lines += ["};", "",
              "// pi/4 rounded to a 64-bit significand.",
              f"constexpr long double kPiOver4 = {extended_literal(round_to(pi_mid / 4, 64))};",
              "",
              "// sin g = g + g G (-1/6 + G Qs(G)) and cos g = 1 + G (-1/2 + G Qc(G)), G = g^2: the",
              "// leading terms, then Qs and Qc from the constant term up; Taylor coefficients",
              "// rounded to 64-bit significands (for |g| <= pi/4 the series' tail is below 2^-58).",
              f"constexpr long double kSinLead = {extended_literal(round_to(Fraction(-1, 6), 64))};",
              f"constexpr long double kCosLead = {extended_literal(round_to(Fraction(-1, 2), 64))};",
              "constexpr long double kSinSeries[7] = {"]
    lines += [f"    {extended_literal(v)}," for v in taylor_extended(5, 7)]
    lines += ["};", "constexpr long double kCosSeries[7] = {"]
    lines += [f"    {extended_literal(v)}," for v in taylor_extended(4, 7)]
    lines += ["};", "} // namespace dsp::double_sincos_tables", "// clang-format on", ""]
    return "\n".join(lines)


# ---- the constants of the complex radix butterflies ---------------------------------------------


def negated(bracket):
    return -bracket[1], -bracket[0]


def ratio(numerator, denominator):
    """The bracket of numerator / denominator, both brackets positive."""
    if numerator[0] <= 0 or denominator[0] <= 0:
        sys.exit("ratio brackets must be positive")
    return numerator[0] / denominator[1], numerator[1] / denominator[0]


class Span:
    """An exact bracket [low, high] of a real value, closed under the four operations and the
    square root, so that a constant built from many sines and cosines keeps a bracket around it."""

    def __init__(self, low, high=None):
        self.low = Fraction(low)
        self.high = Fraction(low if high is None else high)

    @staticmethod
    def of(bracket):
        return Span(bracket[0], bracket[1])

    def __add__(self, other):
        other = other if isinstance(other, Span) else Span(other)
        return Span(self.low + other.low, self.high + other.high)

    __radd__ = __add__

    def __neg__(self):
        return Span(-self.high, -self.low)

    def __sub__(self, other):
        return self + -(other if isinstance(other, Span) else Span(other))

    def __rsub__(self, other):
        return Span(other) - self

    def __mul__(self, other):
        other = other if isinstance(other, Span) else Span(other)
        ends = [a * b for a in (self.low, self.high) for b in (other.low, other.high)]
        return Span(min(ends), max(ends))

    __rmul__ = __mul__

    def __truediv__(self, other):
        other = other if isinstance(other, Span) else Span(other)
        if other.low <= 0 <= other.high:
            sys.exit("division by a bracket around zero")
        return self * Span(1 / other.high, 1 / other.low)

    def __rtruediv__(self, other):
        return Span(other) / self

    def bracket(self):
        return self.low, self.high


def square_root(n):
    """The bracket of sqrt(n) for a positive integer n, 2^-PRECISION wide."""
    scale = 1 << (2 * PRECISION)
    root = isqrt(n * scale)
    return Span(Fraction(root, 1 << PRECISION), Fraction(root + 1, 1 << PRECISION))


def turns(n):
    """cos(2 pi k / n) and sin(2 pi k / n) as brackets, k = 0 .. n - 1."""
    pairs = [sin_cos_turn(k, n) for k in range(n)]
    return [Span.of(c) for _, c in pairs], [Span.of(s) for s, _ in pairs]


def nine_constants():
    """The 9-point butterfly: the ratios K1 .. K16 of its nested chains (c = sin(pi/3), angles
    of 2 pi / 9), sin(pi/3) and sin(4 pi/9)."""
    c9, s9 = turns(9)
    c = square_root(3) / 2
    c1, c2, c4, s1, s2, s4 = c9[1], c9[2], c9[4], s9[1], s9[2], s9[4]
    return [
        ("kNineK1", -c2 / (c * s4), "-cos(4 pi/9) / (sin(pi/3) sin(8 pi/9))"),
        ("kNineK2", -s4 / s2, "-sin(8 pi/9) / sin(4 pi/9)"),
        ("kNineK3", c * s2 / c4, "sin(pi/3) sin(4 pi/9) / cos(8 pi/9)"),
        ("kNineK4", c4, "cos(8 pi/9)"),
        ("kNineK5", -c * c2 / s4, "-sin(pi/3) cos(4 pi/9) / sin(8 pi/9)"),
        ("kNineK6", s4 / (c * c4), "sin(8 pi/9) / (sin(pi/3) cos(8 pi/9))"),
        ("kNineK7", c * c4 / s2, "sin(pi/3) cos(8 pi/9) / sin(4 pi/9)"),
        ("kNineK8", c / s2, "sin(pi/3) / sin(4 pi/9)"),
        ("kNineK9", c2 / (c * s2), "cos(4 pi/9) / (sin(pi/3) sin(4 pi/9))"),
        ("kNineK10", -c * c2 / s2, "-sin(pi/3) cos(4 pi/9) / sin(4 pi/9)"),
        ("kNineK11", -c * s1 / c1, "-sin(pi/3) tan(2 pi/9)"),
        ("kNineK12", s1 / (c * c1), "tan(2 pi/9) / sin(pi/3)"),
        ("kNineK13", c1 / (c * s2), "cos(2 pi/9) / (sin(pi/3) sin(4 pi/9))"),
        ("kNineK14", c * c1 / s2, "sin(pi/3) cos(2 pi/9) / sin(4 pi/9)"),
        ("kNineK15", c * s2, "sin(pi/3) sin(4 pi/9)"),
        ("kNineK16", Span(Fraction(2, 3)), "2/3"),
        ("kSinThirdPi", c, "sin(pi/3) = sqrt(3)/2"),
        ("kSinFourNinthsPi", s2, "sin(4 pi/9)"),
    ]


def five_constants():
    """The 5-point step of the 10- and 15-point butterflies and the 15-point cross factors."""
    _, s5 = turns(5)
    root5 = square_root(5)
    c = square_root(3) / 2
    return [
        ("kFiveHalfRootFive", root5 / 4, "sqrt(5)/4 = (cos(2 pi/5) - cos(4 pi/5))/2"),
        ("kFiveGolden", (root5 - 1) / 2, "(sqrt(5) - 1)/2 = sin(4 pi/5) / sin(2 pi/5)"),
        ("kFiveSine", s5[1], "sin(2 pi/5)"),
        ("kFifteenMu", c * s5[1], "sin(pi/3) sin(2 pi/5)"),
        ("kFifteenNu", c / s5[1], "sin(pi/3) / sin(2 pi/5)"),
    ]


def eleven_constants():
    """The 11-point butterfly's nests: cosine magnitudes in the order of the classes 5, 1, 4, 2, 3
    as ratios, sines in the order 3, 2, 4, 1, 5, and sin(10 pi/11) / sin(8 pi/11)."""
    c11, s11 = turns(11)
    cosines = [-c11[5], c11[1], -c11[4], c11[2], -c11[3]]  # magnitudes, outermost first
    sines = [s11[3], s11[2], s11[4], s11[1], s11[5]]
    rows = [("kElevenGamma0", cosines[0], "-cos(10 pi/11)")]
    names = ["cos(10 pi/11)", "cos(2 pi/11)", "cos(8 pi/11)", "cos(4 pi/11)", "cos(6 pi/11)"]
    for i in range(1, 5):
        rows.append((f"kElevenGamma{i}", cosines[i] / cosines[i - 1],
                     f"|{names[i]}| / |{names[i - 1]}|"))
    rows.append(("kElevenSigma0", sines[0], "sin(6 pi/11)"))
    snames = ["sin(6 pi/11)", "sin(4 pi/11)", "sin(8 pi/11)", "sin(2 pi/11)", "sin(10 pi/11)"]
    for i in range(1, 5):
        rows.append((f"kElevenSigma{i}", sines[i] / sines[i - 1], f"{snames[i]} / {snames[i - 1]}"))
    rows.append(("kElevenSigma5", s11[5] / s11[4], "sin(10 pi/11) / sin(8 pi/11)"))
    return rows


def thirteen_constants():
    """K1 .. K21 of the 13-point butterfly over the characters of the indices 2^q mod 13, in the
    order the table stores them."""
    c, s = turns(13)
    root3, root13 = square_root(3), square_root(13)
    ca = c[2] + c[3] - c[4] - c[6]
    cb = 2 * c[1] + c[2] - c[3] - c[4] - 2 * c[5] + c[6]
    cc = c[2] - c[3] + c[4] - c[6]
    sa = s[2] + s[5] + s[6]
    sb = 2 * s[5] - s[2] - s[6] + root3 * (s[3] + s[4])
    sc = s[2] + s[6] - 2 * s[5] + root3 * (s[3] + s[4])
    sd = s[3] - s[4] - 2 * s[1] + root3 * (s[2] - s[6])
    se = 2 * s[1] - s[3] + s[4] + root3 * (s[2] - s[6])
    k2 = 2 * c[1] + 2 * c[5] - Fraction(1, 2)
    values = [
        (-Fraction(4, 3) * k2, "-(4/3) K2"),
        (k2, "2 c1 + 2 c5 - 1/2"),
        (2 * cc / cb, "2 Cc / Cb"),
        (-Fraction(3, 2) * cc / cb, "-(3/2) Cc / Cb"),
        (cb / (2 * ca), "Cb / (2 Ca)"),
        ((root13 - 3) / 2, "(sqrt(13) - 3)/2"),
        (sd / sb, "Sd / Sb"),
        (se / sc, "Se / Sc"),
        (sc / sb, "Sc / Sb"),
        (2 * sa / sb, "2 Sa / Sb"),
        (sb / 6, "Sb / 6"),
        (sb / (4 * sa), "Sb / (4 Sa)"),
        (-cb / root13, "-Cb / sqrt(13)"),
        (root13 / (2 * cb), "sqrt(13) / (2 Cb)"),
        (Span(Fraction(-1, 12)), "-1/12"),
        (ca / 4, "Ca / 4"),
        (-ca / 8, "-Ca / 8"),
        (root13 / 12, "sqrt(13) / 12"),
        (cb / 6, "Cb / 6"),
        ((3 * (s[3] + s[4]) + root3 * (2 * s[5] - s[2] - s[6])) / (4 * sa),
         "(3 (s3 + s4) + sqrt(3) (2 s5 - s2 - s6)) / (4 Sa)"),
        (sa / 3, "Sa / 3"),
    ]
    return values


def radix_constants():
    """(name, value, what) of every constant, each the float nearest the exact value."""
    cos7 = [sin_cos_turn(j, 7)[1] for j in range(4)]
    sin7 = [sin_cos_turn(j, 7)[0] for j in range(4)]
    sine16, cosine16 = sin_cos_turn(1, 16)
    rows = [
        ("kSevenA3", negated(cos7[3]), "-cos(6 pi / 7)"),
        ("kSevenA2", ratio(cos7[1], negated(cos7[3])), "cos(2 pi / 7) / -cos(6 pi / 7)"),
        ("kSevenA1", ratio(negated(cos7[2]), cos7[1]), "-cos(4 pi / 7) / cos(2 pi / 7)"),
        ("kSevenB3", sin7[2], "sin(4 pi / 7)"),
        ("kSevenB2", ratio(sin7[1], sin7[2]), "sin(2 pi / 7) / sin(4 pi / 7)"),
        ("kSevenB1", ratio(sin7[3], sin7[1]), "sin(6 pi / 7) / sin(2 pi / 7)"),
        ("kTanEighthPi", ratio(sine16, cosine16), "tan(pi / 8)"),
    ]
    rows += [(name, span.bracket(), what)
             for name, span, what in nine_constants() + five_constants() + eleven_constants()]
    return [(name, round_bracket(bracket), what) for name, bracket, what in rows]


def thirteen_table():
    """The 13-point table's floats and what each is."""
    return [(round_bracket(span.bracket()), what) for span, what in thirteen_constants()]


def radix_constants_header():
    lines = [
        "// Generated by tools/gen_trig_tables.py --radix; do not edit. Constants of the complex radix",
        "// butterflies, each the float nearest its exact value: the ratios of the 7-point butterfly's",
        "// nested chains, x0 - a3 (u - a2 (v - a1 w)) for the cosine parts and",
        "// b3 (p + b2 (q + b1 r)) for the sine parts, and tan(pi/8) of the 16-point butterfly; the",
        "// chain ratios of the 9- and 11-point butterflies, the 5-point step of the 10- and 15-point",
        "// ones with the 15-point cross factors, and the 13-point butterfly's table.",
        "#pragma once",
        "",
        "// clang-format off",
        "namespace dsp::radix_constants",
        "{",
    ]
    for name, value, what in radix_constants():
        lines.append(f"constexpr float {name} = {float_literal(value)}; // {what}")
    lines += [
        "// The 13-point butterfly's K1 .. K21, with c_k = cos(2 pi k/13), s_k = sin(2 pi k/13),",
        "// Ca = c2 + c3 - c4 - c6, Cb = 2 c1 + c2 - c3 - c4 - 2 c5 + c6, Cc = c2 - c3 + c4 - c6,",
        "// Sa = s2 + s5 + s6, Sb = 2 s5 - s2 - s6 + sqrt(3) (s3 + s4),",
        "// Sc = s2 + s6 - 2 s5 + sqrt(3) (s3 + s4), Sd = s3 - s4 - 2 s1 + sqrt(3) (s2 - s6),",
        "// Se = 2 s1 - s3 + s4 + sqrt(3) (s2 - s6).",
        "constexpr float kThirteen[21] = {",
    ]
    for i, (value, what) in enumerate(thirteen_table()):
        lines.append(f"    {float_literal(value)}, // K{i + 1} = {what}")
    lines += ["};", "} // namespace dsp::radix_constants", "// clang-format on", ""]
    return "\n".join(lines)


def main(argv):
    if len(argv) > 1 and argv[1] == "--double":
        write_or_check(argv[1:], double_sincos_header(), "tools/gen_trig_tables.py --double",
                       __doc__)
        return
    if len(argv) > 1 and argv[1] == "--radix":
        write_or_check(argv[1:], radix_constants_header(), "tools/gen_trig_tables.py --radix",
                       __doc__)
        return
    if len(argv) > 1 and argv[1] == "--fft-sine":
        write_or_check(argv[1:], fft_sine_source(), "tools/gen_trig_tables.py --fft-sine", __doc__)
        return
    write_or_check(argv, header(), "tools/gen_trig_tables.py", __doc__)


if __name__ == "__main__":
    main(sys.argv)
