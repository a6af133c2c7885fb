// The look-ahead matrix region of a direct form at levels 1 and 2: orders 1 to 8 leave room for
// the double direct form's small-order matrix (2N + 8 rows of eight doubles on a 64-byte line).
#include <cstdint>

namespace dsp
{
void DspIirSmallOrderWorkSize(int32_t order, int32_t* count)
{
    if (order >= 1 && order <= 8 && *count < 16 * order + 64) *count = 16 * order + 72;
}
} // namespace dsp
