// The double-precision direct form's small-order matrix at levels 1 to 3. Until that form's
// filter, which alone reads the matrix, is built, no order is served here: the builder writes
// nothing and returns 0, so the state keeps the general look-ahead tables.
#include "core/DspLevel.h"
#include "iir/IirShared.h"

namespace dsp::DSP_LEVEL_NS
{
#if DSP_LEVEL >= 1
int32_t DSP_LEVEL_FN(DspIirDirectSmallOrderTables)(int32_t /*order*/,
                                                   const double* /*normalisedTaps*/,
                                                   double* /*region*/)
{
    return 0;
}
#endif
} // namespace dsp::DSP_LEVEL_NS
