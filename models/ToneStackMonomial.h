#pragma once

#include <array>
#include <cstddef>

// One monomial of a tone stack's transfer function: coefficient × the product of the pot
// resistances named by the mask, added to one of the ten analogue coefficients.
struct ToneStackMonomial
{
    double coefficient;
    int row;            // 0..4 numerator s^0..s^4, 5..9 denominator s^0..s^4
    unsigned resistors; // bit r set: multiply by resistance r
};

// Row names used by the generated tables.
namespace tone_stack_rows
{
enum : int
{
    b0,
    b1,
    b2,
    b3,
    b4,
    a0,
    a1,
    a2,
    a3,
    a4,
};
} // namespace tone_stack_rows

// Sums the monomials into numerator[0..4] and denominator[0..4] (ascending powers of s). Each term
// is formed as coefficient × resistances in table order and the terms are added in the order
// listed, so the result is the polynomial evaluated as written.
template <std::size_t M>
void evaluateToneStack(const ToneStackMonomial (&terms)[M], const double* resistances,
                       int numResistances, std::array<double, 5>& numerator,
                       std::array<double, 5>& denominator)
{
    double sums[10] = {};
    for (const ToneStackMonomial& term : terms)
    {
        double value = term.coefficient;
        for (int r = 0; r < numResistances; ++r)
            if ((term.resistors >> r) & 1u) value *= resistances[r];
        sums[term.row] += value;
    }
    for (int k = 0; k < 5; ++k)
    {
        numerator[k] = sums[k];
        denominator[k] = sums[5 + k];
    }
}
