// The small-order table of a double direct form of order N = 1 to 8 at levels 1 to 3, which the
// history path reads to compute four outputs at a time without a serial recursion inside a group.
//
// For a group whose first output is y[g], each output y[g+p] (p = 0..7) is written as a linear
// combination of the inputs x[g-N] .. x[g+7] and the outputs y[g-N] .. y[g-1], by substituting
// the filter equation y[t] = sum b_i x[t-i] - sum a_i y[t-i] for y[g] .. y[g+p-1]. Row k < N + 8
// holds the coefficients of x[g-N+k] (zero for k > N + p), row N + 8 + j those of y[g-N+j]; each
// row is eight doubles, one per p, and the table starts on a 64-byte boundary.
#include "core/DspLevel.h"

#include "core/MemoryBlock.h"
#include "iir/IirDouble.h"
#include "iir/IirShared.h"

namespace dsp::DSP_LEVEL_NS
{
int32_t DSP_LEVEL_FN(DspIirDirectSmallOrderTables)(int32_t order, const double* normalisedTaps,
                                                   double* region)
{
    if (order < 1 || order > kIirHistoryMaxOrder) return 0;
    const int32_t n = order;
    const double* b = normalisedTaps;
    const double* a = normalisedTaps + n; // a[1] .. a[N]
    auto* table = static_cast<double*>(DspAlignPointer(region, kIirTableAlignment));
    const int32_t rows = 2 * n + kIirTableRowDoubles;
    DSP_LEVEL_FN(DspZeroDouble)(table, rows * kIirTableRowDoubles);

    // Column p of the table, the coefficients of y[g+p], built from the columns before it.
    const auto at = [table](int32_t row, int32_t p) -> double&
    { return table[row * kIirTableRowDoubles + p]; };
    for (int32_t p = 0; p < kIirTableRowDoubles; ++p)
    {
        for (int32_t i = 0; i <= n; ++i) at(n + p - i, p) = b[i];
        for (int32_t i = 1; i <= n; ++i)
        {
            if (p - i >= 0)
            {
                // y[g+p-i] is an output of the group: subtract a_i times its combination.
                for (int32_t row = 0; row < rows; ++row)
                    at(row, p) = at(row, p) - a[i] * at(row, p - i);
            }
            else
            {
                at(2 * n + kIirTableRowDoubles + p - i, p) -= a[i];
            }
        }
    }
    return 1;
}
} // namespace dsp::DSP_LEVEL_NS
