// The size queries of the even-length real path: integer work only, so one body serves the AVX2
// and AVX-512 levels under the plain names and the APX level under its own.
#include "dft/DftRealEven.h"

namespace dsp
{
namespace
{
constexpr int32_t kInnerRealSpecId = 6;
} // namespace

int32_t DspDftRealTwiddleTableSize(int32_t n)
{
    return (8 * ((n + 3) / 4) + 63) & ~63;
}

DspStatus DspDftRealGetBufferSize(const DspFftSpecRealInner* spec, int32_t* size)
{
    if (spec == nullptr || size == nullptr) return DspErrNullPointer;
    if (spec->header.id != kInnerRealSpecId) return DspErrBadContext;
    const int32_t work = spec->header.workSize;
    *size = work > 0 ? work + 64 : 0;
    return DspOk;
}

namespace apx
{
int32_t DspDftRealTwiddleTableSize_Apx(int32_t n)
{
    return DspDftRealTwiddleTableSize(n);
}

DspStatus DspDftRealGetBufferSize_Apx(const DspFftSpecRealInner* spec, int32_t* size)
{
    return DspDftRealGetBufferSize(spec, size);
}
} // namespace apx
} // namespace dsp
