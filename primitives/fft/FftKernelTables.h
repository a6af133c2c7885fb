// The tables of straight-line FFT and DFT kernels, level by level, as fft/FftKernelRegistry.h
// lists them. Every entry has one type: a kernel reads its values at the source and writes them at
// the destination (the same buffer or one that does not overlap it; no alignment needed);
// unscaled kernels ignore the scale.
//
//   complex orders (entry j: 2^j complex values)
//     level 0: DspFftPow2InvKernels_Sse42, DspFftPow2FwdKernels_Sse42: row 0 scaled, row 1 not;
//              orders 0 to 5
//     levels 1 to 3: DspFftPow2Kernels_*: rows inverse scaled, inverse, forward scaled, forward;
//              orders 0 to 6 (level 1, entry 7 null) or 0 to 7
//   complex lengths (entry j: j + 1 complex values), levels 1 to 3: DspDftLengthKernels_*, the same
//   four rows, lengths 1 to 16
//   real orders (entry j: 2^j floats), level 0: DspFftRealFwdKernels_Sse42 and
//   DspFftRealInvKernels_Sse42: rows real scaled, real, complex scaled, complex; orders 0 to 5
//
// Each table is reached through a reference to the constant array that the registry fills.
#pragma once

#include "fft/FftKernelRegistry.h"

namespace dsp
{
using DspFftKernel = void (*)(const float* src, float* dst, float scale);

// Rows of the four-row tables.
enum DspFftKernelRow
{
    kDspRowInvScaled = 0,
    kDspRowInv = 1,
    kDspRowFwdScaled = 2,
    kDspRowFwd = 3,
};

// The tables of the registry: fftkernels::kTable<name> describes each, <name> is its array.
template <int kRows, int kWidth> using DspFftKernelArray = const DspFftKernel[kRows][kWidth];
#define DSP_FFT_DECLARE_TABLE(level, name, width, rowSet)                                          \
    namespace fftkernels                                                                           \
    {                                                                                              \
    constexpr Table kTable##name{level, width, rowSet};                                            \
    }                                                                                              \
    namespace DSP_FFT_LEVEL_NS(level)                                                              \
    {                                                                                              \
        extern DspFftKernelArray<fftkernels::kTable##name.rows.count, width>& name;                \
    }
DSP_FFT_KERNEL_TABLES(DSP_FFT_DECLARE_TABLE)
#undef DSP_FFT_DECLARE_TABLE

// The named kernels of orders 0 and 1 (one direction-free kernel each) of level 0 and of level 1,
// which levels 2 and 3 share.
#define DSP_FFT_DECLARE_ORDERS_0_1(level, suffix)                                                  \
    namespace level                                                                                \
    {                                                                                              \
    void DspFftOrder0Scaled##suffix(const float* src, float* dst, float scale);                    \
    void DspFftOrder0##suffix(const float* src, float* dst, float scale);                          \
    void DspFftOrder1Scaled##suffix(const float* src, float* dst, float scale);                    \
    void DspFftOrder1##suffix(const float* src, float* dst, float scale);                          \
    }
DSP_FFT_DECLARE_ORDERS_0_1(sse42, _Sse42)
DSP_FFT_DECLARE_ORDERS_0_1(avx2, _Avx2)
#undef DSP_FFT_DECLARE_ORDERS_0_1
} // namespace dsp
