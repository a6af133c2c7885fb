#!/usr/bin/env python3
"""Writes the tone-stack monomial tables of the Tovel and Murgo amplifier models.

Each tone stack is a fourth-order analogue network whose transfer-function coefficients are
polynomials in the resistances its knobs set, with every fixed component value already multiplied
in. The polynomials are held below exactly as the circuit analysis gave them; this tool parses
them and writes one constexpr table per model, one entry per monomial, in the order written, with
each coefficient's decimal text unchanged (so the compiler rounds it to the same double).

    gen_tone_stack_tables.py OUTDIR      write OUTDIR/TovelToneStackTable.h, MurgoToneStackTable.h
    gen_tone_stack_tables.py --check DIR exit 1 unless both files in DIR hold exactly that text
"""
import os
import re
import sys

# b_k is the coefficient of s^k in the numerator, a_k in the denominator; a row left out is 0.

# Resistances: Rt1 + Rt2 the treble pot (50 k), Rm the middle pot (2 k), Rb the bass pot (50 k).
TOVEL_RESISTANCES = ("Rt1", "Rt2", "Rm", "Rb")
TOVEL_ROWS = (
    ("b2",
     "4.851528e-06 + 1.03224e-08·Rm + 7.0312e-09·Rb"),
    ("b3",
     "1.280803392e-10 + 2.783331936e-13·Rt1 + 5.8218336e-15·Rt2 + 2.7251136e-13·Rm + "
     "9.9953744e-13·Rb + 1.238688e-17·Rt1·Rm + 8.43744e-18·Rt1·Rb + 1.238688e-17·Rt2·Rm + "
     "8.43744e-18·Rt2·Rb + 1.546864e-15·Rm·Rb"),
    ("b4",
     "1.9193488512e-17·Rb + 4.1709640896e-20·Rt1·Rb + 8.72431296e-22·Rt2·Rb + "
     "4.08372096e-20·Rm·Rb + 1.8562368e-24·Rt1·Rm·Rb + 1.8562368e-24·Rt2·Rm·Rb"),
    ("a0",
     "1"),
    ("a1",
     "0.03082056 + 6.92e-08·Rt1 + 1.2e-09·Rt2 + 7.58e-07·Rm + 5.38e-07·Rb"),
    ("a2",
     "2.37308496468e-04 + 1.11329112e-09·Rt1 + 3.6984672e-11·Rt2 + 1.13949084e-08·Rm + "
     "1.04769276e-08·Rb + 8.16e-17·Rt1·Rt2 + 4.7748e-14·Rt1·Rm + 3.2524e-14·Rt1·Rb + "
     "9.096e-16·Rt2·Rm + 6.456e-16·Rt2·Rb + 1.1836e-13·Rm·Rb"),
    ("a3",
     "2.56434304579e-10 + 2.84749648114e-13·Rt1 + 2.84749648114e-13·Rt2 + 2.7309354336e-13·Rm "
     "+ 3.57480877978e-11·Rb + 1.29161376e-18·Rt1·Rt2 + 1.241334288e-17·Rt1·Rm + "
     "1.7259758864e-16·Rt1·Rb + 1.365203088e-17·Rt2·Rm + 1.255742352e-17·Rt2·Rb + "
     "1.707584824e-15·Rm·Rb + 5.6304e-23·Rt1·Rt2·Rm + 3.8352e-23·Rt1·Rt2·Rb + "
     "7.15528e-21·Rt1·Rm·Rb + 1.42032e-22·Rt2·Rm·Rb"),
    ("a4",
     "3.84279812949e-17·Rb + 4.26711791521e-20·Rt1·Rb + 4.26711791521e-20·Rt2·Rb + "
     "4.09244527296e-20·Rm·Rb + 1.935548736e-25·Rt1·Rt2·Rb + 1.8602023968e-24·Rt1·Rm·Rb + "
     "2.0458260768e-24·Rt2·Rm·Rb + 8.43744e-30·Rt1·Rt2·Rm·Rb"),
)

# Resistances: Rb the bass pot (1 M), Rm1 + Rm2 the middle pot (25 k), Rt1 + Rt2 the treble pot
# (250 k), Rp the presence pot with its 22 k series resistor. The master pot's lower part scales
# the whole numerator and is applied outside the table.
MURGO_RESISTANCES = ("Rb", "Rm1", "Rm2", "Rt1", "Rt2", "Rp")
MURGO_ROWS = (
    ("b1",
     "2.268e-8·Rb + 4.468e-8·Rm1 + 2.268e-8·Rm2 + 6.8e-10·Rt1"),
    ("b2",
     "1.40624e-12·Rb + 1.40624e-12·Rm1 + 1.40624e-12·Rm2 + 1.40624e-12·Rt1 + 4.9896e-16·Rb·Rm1 "
     "+ 1.496e-17·Rb·Rt1 + 1.496e-17·Rb·Rt2 + 7.4844e-17·Rb·Rp + 4.9896e-16·Rm1·Rm2 + "
     "2.992e-17·Rm1·Rt1 + 2.992e-17·Rm1·Rt2 + 1.47444e-16·Rm1·Rp + 1.496e-17·Rm2·Rt1 + "
     "1.496e-17·Rm2·Rt2 + 7.4844e-17·Rm2·Rp + 2.244e-18·Rt1·Rp"),
    ("b3",
     "1.546864e-20·Rb·Rm1 + 1.546864e-20·Rb·Rt1 + 4.640592e-21·Rb·Rp + 1.546864e-20·Rm1·Rm2 + "
     "4.640592e-21·Rm1·Rp + 1.546864e-20·Rm2·Rt1 + 4.640592e-21·Rm2·Rp + 4.640592e-21·Rt1·Rp + "
     "3.2912e-25·Rb·Rm1·Rt1 + 3.2912e-25·Rb·Rm1·Rt2 + 1.646568e-24·Rb·Rm1·Rp + "
     "4.9368e-26·Rb·Rt1·Rp + 4.9368e-26·Rb·Rt2·Rp + 3.2912e-25·Rm1·Rm2·Rt1 + "
     "3.2912e-25·Rm1·Rm2·Rt2 + 1.646568e-24·Rm1·Rm2·Rp + 9.8736e-26·Rm1·Rt1·Rp + "
     "9.8736e-26·Rm1·Rt2·Rp + 4.9368e-26·Rm2·Rt1·Rp + 4.9368e-26·Rm2·Rt2·Rp"),
    ("b4",
     "5.1046512e-29·Rb·Rm1·Rp + 5.1046512e-29·Rb·Rt1·Rp + 5.1046512e-29·Rm1·Rm2·Rp + "
     "5.1046512e-29·Rm2·Rt1·Rp + 1.086096e-33·Rb·Rm1·Rt1·Rp + 1.086096e-33·Rb·Rm1·Rt2·Rp + "
     "1.086096e-33·Rm1·Rm2·Rt1·Rp + 1.086096e-33·Rm1·Rm2·Rt2·Rp"),
    ("a0",
     "1000000 + Rb + Rm1 + Rm2 + Rt1"),
    ("a1",
     "2068 + 0.028048·Rb + 0.050048·Rm1 + 0.028048·Rm2 + 0.006048·Rt1 + 0.00068·Rt2 + "
     "0.0033·Rp + 2.2e-8·Rb·Rm1 + 2.2e-8·Rb·Rt1 + 6.8e-10·Rb·Rt2 + 3.3e-9·Rb·Rp + "
     "2.2e-8·Rm1·Rm2 + 4.4e-8·Rm1·Rt1 + 6.8e-10·Rm1·Rt2 + 3.3e-9·Rm1·Rp + 2.2e-8·Rm2·Rt1 + "
     "6.8e-10·Rm2·Rt2 + 3.3e-9·Rm2·Rp + 6.8e-10·Rt1·Rt2 + 3.3e-9·Rt1·Rp"),
    ("a2",
     "3.097864e-5·Rb + 8.23064e-6·Rm1 + 3.097864e-5·Rm2 + 8.23064e-6·Rt1 + 1.40624e-6·Rt2 + "
     "6.8244e-6·Rp + 5.94308e-10·Rb·Rm1 + 1.10308e-10·Rb·Rt1 + 1.861024e-11·Rb·Rt2 + "
     "8.16684e-11·Rb·Rp + 5.94308e-10·Rm1·Rm2 + 1.7512e-10·Rm1·Rt1 + 3.357024e-11·Rm1·Rt2 + "
     "1.542684e-10·Rm1·Rp + 1.10308e-10·Rm2·Rt1 + 1.861024e-11·Rm2·Rt2 + 8.16684e-11·Rm2·Rp + "
     "3.65024e-12·Rt1·Rt2 + 9.0684e-12·Rt1·Rp + 2.244e-12·Rt2·Rp + 4.84e-16·Rb·Rm1·Rt1 + "
     "1.496e-17·Rb·Rm1·Rt2 + 7.26e-17·Rb·Rm1·Rp + 1.496e-17·Rb·Rt1·Rt2 + 7.26e-17·Rb·Rt1·Rp + "
     "2.244e-18·Rb·Rt2·Rp + 4.84e-16·Rm1·Rm2·Rt1 + 1.496e-17·Rm1·Rm2·Rt2 + 7.26e-17·Rm1·Rm2·Rp "
     "+ 2.992e-17·Rm1·Rt1·Rt2 + 1.452e-16·Rm1·Rt1·Rp + 2.244e-18·Rm1·Rt2·Rp + "
     "1.496e-17·Rm2·Rt1·Rt2 + 7.26e-17·Rm2·Rt1·Rp + 2.244e-18·Rm2·Rt2·Rp + "
     "2.244e-18·Rt1·Rt2·Rp"),
    ("a3",
     "9.053704e-14·Rb·Rm1 + 9.053704e-14·Rb·Rt1 + 2.0109232e-14·Rb·Rt2 + 7.9708992e-14·Rb·Rp + "
     "9.053704e-14·Rm1·Rm2 + 4.640592e-15·Rm1·Rt2 + 4.640592e-15·Rm1·Rp + 9.053704e-14·Rm2·Rt1 "
     "+ 2.0109232e-14·Rm2·Rt2 + 7.9708992e-14·Rm2·Rp + 4.640592e-15·Rt1·Rt2 + "
     "4.640592e-15·Rt1·Rp + 4.640592e-15·Rt2·Rp + 1.92632e-18·Rb·Rm1·Rt1 + "
     "3.9395664e-19·Rb·Rm1·Rt2 + 1.7216364e-18·Rb·Rm1·Rp + 6.483664e-20·Rb·Rt1·Rt2 + "
     "1.244364e-19·Rb·Rt1·Rp + 5.4008592e-20·Rb·Rt2·Rp + 1.92632e-18·Rm1·Rm2·Rt1 + "
     "3.9395664e-19·Rm1·Rm2·Rt2 + 1.7216364e-18·Rm1·Rm2·Rp + 9.8736e-20·Rm1·Rt1·Rt2 + "
     "9.8736e-20·Rm1·Rt1·Rp + 1.03376592e-19·Rm1·Rt2·Rp + 6.483664e-20·Rm2·Rt1·Rt2 + "
     "1.244364e-19·Rm2·Rt1·Rp + 5.4008592e-20·Rm2·Rt2·Rp + 4.640592e-21·Rt1·Rt2·Rp + "
     "3.2912e-25·Rb·Rm1·Rt1·Rt2 + 1.5972e-24·Rb·Rm1·Rt1·Rp + 4.9368e-26·Rb·Rm1·Rt2·Rp + "
     "4.9368e-26·Rb·Rt1·Rt2·Rp + 3.2912e-25·Rm1·Rm2·Rt1·Rt2 + 1.5972e-24·Rm1·Rm2·Rt1·Rp + "
     "4.9368e-26·Rm1·Rm2·Rt2·Rp + 9.8736e-26·Rm1·Rt1·Rt2·Rp + 4.9368e-26·Rm2·Rt1·Rt2·Rp"),
    ("a4",
     "5.1046512e-23·Rb·Rm1·Rt2 + 5.1046512e-23·Rb·Rm1·Rp + 5.1046512e-23·Rb·Rt1·Rt2 + "
     "5.1046512e-23·Rb·Rt1·Rp + 5.1046512e-23·Rb·Rt2·Rp + 5.1046512e-23·Rm1·Rm2·Rt2 + "
     "5.1046512e-23·Rm1·Rm2·Rp + 5.1046512e-23·Rm2·Rt1·Rt2 + 5.1046512e-23·Rm2·Rt1·Rp + "
     "5.1046512e-23·Rm2·Rt2·Rp + 1.086096e-27·Rb·Rm1·Rt1·Rt2 + 1.086096e-27·Rb·Rm1·Rt1·Rp + "
     "1.137142512e-27·Rb·Rm1·Rt2·Rp + 5.1046512e-29·Rb·Rt1·Rt2·Rp + "
     "1.086096e-27·Rm1·Rm2·Rt1·Rt2 + 1.086096e-27·Rm1·Rm2·Rt1·Rp + "
     "1.137142512e-27·Rm1·Rm2·Rt2·Rp + 5.1046512e-29·Rm2·Rt1·Rt2·Rp + "
     "1.086096e-33·Rb·Rm1·Rt1·Rt2·Rp + 1.086096e-33·Rm1·Rm2·Rt1·Rt2·Rp"),
)

ROW_NAMES = ("b0", "b1", "b2", "b3", "b4", "a0", "a1", "a2", "a3", "a4")
NUMBER = re.compile(r"^[0-9]+(\.[0-9]+)?(e[-+]?[0-9]+)?$")


def parse_term(text, resistances):
    """'2.268e-8·Rb·Rm1' -> ('2.268e-8', ['Rb', 'Rm1']); a bare product has coefficient 1."""
    factors = text.split("·")
    coefficient = "1"
    if NUMBER.match(factors[0]):
        coefficient = factors.pop(0)
    for name in factors:
        if name not in resistances:
            sys.exit(f"unknown resistance {name!r} in {text!r}")
    order = [resistances.index(name) for name in factors]
    if order != sorted(set(order)):
        # The evaluator multiplies in resistance order; a term written otherwise would round
        # differently from how it reads.
        sys.exit(f"term {text!r} does not name its resistances in table order")
    return coefficient, factors


def monomials(rows, resistances):
    seen = set()
    out = []
    for name, polynomial in rows:
        if name not in ROW_NAMES or name in seen:
            sys.exit(f"bad or repeated row {name!r}")
        seen.add(name)
        for term in polynomial.split(" + "):
            out.append((name, *parse_term(term.strip(), resistances)))
    return out


def emit(model, title, rows, resistances):
    terms = monomials(rows, resistances)
    namespace = model.lower() + "_tone_stack"
    lines = [
        f"// Generated by tools/gen_tone_stack_tables.py; do not edit. The {title} tone stack's",
        "// transfer-function coefficients as sums of monomials in the pot resistances, one entry",
        "// per monomial in the order of the circuit analysis.",
        "#pragma once",
        "",
        '#include "models/ToneStackMonomial.h"',
        "",
        "// clang-format off",
        f"namespace {namespace}",
        "{",
        "using namespace tone_stack_rows;",
        "",
        "// Bit of each resistance in a monomial's mask, and its index in the resistance array.",
        "enum : unsigned",
        "{",
    ]
    lines += [f"    {name} = 1u << {i}," for i, name in enumerate(resistances)]
    lines += [
        "};",
        f"constexpr int kNumResistances = {len(resistances)};",
        "",
        f"constexpr ToneStackMonomial kMonomials[{len(terms)}] = {{",
    ]
    for row, coefficient, factors in terms:
        mask = " | ".join(factors) if factors else "0"
        lines.append(f"    {{{coefficient}, {row}, {mask}}},")
    lines += ["};", f"}} // namespace {namespace}", "// clang-format on", ""]
    return "\n".join(lines)


def outputs():
    return {
        "TovelToneStackTable.h": emit("Tovel", "Tovel", TOVEL_ROWS, TOVEL_RESISTANCES),
        "MurgoToneStackTable.h": emit("Murgo", "Murgo", MURGO_ROWS, MURGO_RESISTANCES),
    }


def main(argv):
    if len(argv) == 3 and argv[1] == "--check":
        for name, text in outputs().items():
            path = os.path.join(argv[2], name)
            with open(path, encoding="utf-8") as f:
                if f.read() != text:
                    sys.exit(f"{path} differs from what tools/gen_tone_stack_tables.py writes")
        return
    if len(argv) != 2:
        sys.exit(__doc__)
    for name, text in outputs().items():
        with open(os.path.join(argv[1], name), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main(sys.argv)
