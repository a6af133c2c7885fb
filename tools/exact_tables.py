"""What the table generators share: rounding an exact rational to a float format, and the command
line that writes a generated header or checks a committed one against it."""
import sys
from fractions import Fraction


def round_to(value, bits):
    """value rounded to nearest-even with a `bits`-bit significand (no exponent limits needed)."""
    if value == 0:
        return Fraction(0)
    sign = -1 if value < 0 else 1
    v = abs(value)
    e = v.numerator.bit_length() - v.denominator.bit_length()
    if Fraction(2) ** e > v:
        e -= 1
    unit = Fraction(2) ** (e - bits + 1)
    q, rem = divmod(v, unit)
    q = int(q)
    if rem * 2 > unit or (rem * 2 == unit and q % 2 == 1):
        q += 1
    return sign * q * unit


def write_or_check(argv, text, tool, usage):
    """OUTPUT: write text there. --check F: exit 1 unless F holds exactly text."""
    if len(argv) == 3 and argv[1] == "--check":
        with open(argv[2], encoding="utf-8") as f:
            if f.read() != text:
                sys.exit(f"{argv[2]} differs from what {tool} writes")
        return
    if len(argv) != 2:
        sys.exit(usage)
    with open(argv[1], "w", encoding="utf-8") as f:
        f.write(text)
