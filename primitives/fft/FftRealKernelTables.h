// The tables of straight-line real kernels of levels 1 to 3 (fft/FftKernelRegistry.h lists them):
// by order, the real transforms of 1 to 32 floats beside the complex kernels of the half-length
// step; by length, the real transforms of 1 to 16 floats beside the complex kernels of 1 to 16
// values. Every entry is a DspFftKernel (unscaled kernels ignore the scale); a real forward kernel
// writes, a real inverse kernel reads, the paired layout (X[0], X[N/2], then Re, Im of X[k]).
//
// Each table holds six records, in the order of fftkernels::kRealRecordSigma; the three records of
// one direction hold the same pointers. Every slot is filled except complex order 7 of level 1.
//
// The inverse order-5 kernels of levels 2 and 3 read X[0] and X[16] from destination floats 0 and
// 1, not from the source (their callers put them there); bins 1 to 15 come from source floats 2 to
// 31. Level 1's order-5 kernels, which no caller reads, take everything from the source.
#pragma once

#include "fft/FftKernelRegistry.h"
#include "fft/FftKernelTables.h"

namespace dsp
{
// One record of the table by order. Inverse order 5 at levels 2 and 3: X[0] and X[16] are read
// from destination floats 0 and 1, which the caller fills before the call.
struct DspFftRealKernels
{
    DspFftKernel realScaled[6]; // real orders 0 .. 5
    DspFftKernel real[6];
    DspFftKernel complexScaled[8]; // complex orders 0 .. 7
    DspFftKernel complex[8];
};

struct DspDftRealLengthKernels
{
    DspFftKernel realScaled[16]; // entry i: length i + 1
    DspFftKernel real[16];
    DspFftKernel complex[16]; // complex, unscaled: the half-length step of even lengths to 32
};

// The real transforms of one and two floats, the same in both directions and at every level:
// s x[0]; s (x[0] + x[1]), s (x[0] - x[1]).
void DspFftRealOrder0Scaled(const float* src, float* dst, float scale);
void DspFftRealOrder0(const float* src, float* dst, float scale);
void DspFftRealOrder1Scaled(const float* src, float* dst, float scale);
void DspFftRealOrder1(const float* src, float* dst, float scale);

// The real kernel families of a level, one member for each order (2 to 5) or length (3, 5 to 7, 9
// to 15). A level's object defines its own families' members; a table of a later level that
// shares a member (fftkernels::realOwnerOf) points at the earlier level's.
#define DSP_FFT_DECLARE_REAL_FAMILY(name, suffix)                                                  \
    template <int kSize> void name##suffix(const float* src, float* dst, float scale);
#define DSP_FFT_DECLARE_REAL_FAMILIES(level, suffix)                                               \
    namespace DSP_FFT_LEVEL_NS(level)                                                              \
    {                                                                                              \
        DSP_FFT_DECLARE_REAL_FAMILY(DspFftRealSmallInvScaled, suffix)                              \
        DSP_FFT_DECLARE_REAL_FAMILY(DspFftRealSmallInv, suffix)                                    \
        DSP_FFT_DECLARE_REAL_FAMILY(DspFftRealSmallFwdScaled, suffix)                              \
        DSP_FFT_DECLARE_REAL_FAMILY(DspFftRealSmallFwd, suffix)                                    \
        DSP_FFT_DECLARE_REAL_FAMILY(DspDftRealSmallInvScaled, suffix)                              \
        DSP_FFT_DECLARE_REAL_FAMILY(DspDftRealSmallInv, suffix)                                    \
        DSP_FFT_DECLARE_REAL_FAMILY(DspDftRealSmallFwdScaled, suffix)                              \
        DSP_FFT_DECLARE_REAL_FAMILY(DspDftRealSmallFwd, suffix)                                    \
    }
DSP_FFT_REAL_KERNEL_TABLES(DSP_FFT_DECLARE_REAL_FAMILIES)
#undef DSP_FFT_DECLARE_REAL_FAMILIES
#undef DSP_FFT_DECLARE_REAL_FAMILY

#define DSP_FFT_DECLARE_REAL_TABLES(level, suffix)                                                 \
    namespace DSP_FFT_LEVEL_NS(level)                                                              \
    {                                                                                              \
        extern const DspFftRealKernels                                                             \
            DspFftRealOrderKernelTable##suffix[fftkernels::kRealRecords];                          \
        extern const DspDftRealLengthKernels                                                       \
            DspDftRealSmallKernelTable##suffix[fftkernels::kRealRecords];                          \
    }
DSP_FFT_REAL_KERNEL_TABLES(DSP_FFT_DECLARE_REAL_TABLES)
#undef DSP_FFT_DECLARE_REAL_TABLES
} // namespace dsp
