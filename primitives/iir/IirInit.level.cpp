// Initialisation of direct forms and biquad cascades: the state is placed on a 32-byte boundary
// in the caller's buffer, its regions are laid out after the header, the taps are normalised by
// a0 and every table the filtering reads is computed here, once, so that filtering only
// multiplies and adds. All table values are doubles formed with separate multiplications and
// additions in the orders written below. The double-precision family shares these bodies with its
// own identifiers.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "core/MemoryBlock.h"
#include "iir/IirShared.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// Places the state in the caller's buffer with no identifier: until the initialisation has
// passed every check and written every table, the state is one that every filter call refuses,
// even where the buffer held a working state before.
DspIirState* placeState(uint8_t* buffer, DspIirState** ppState)
{
    auto* state = static_cast<DspIirState*>(DspAlignPointer(buffer, kIirStateAlignment));
    state->magic = 0;
    state->codeLevel = kLevel;
    *ppState = state;
    return state;
}

double* firstRegion(DspIirState* state)
{
    return reinterpret_cast<double*>(reinterpret_cast<uint8_t*>(state) + kIirHeaderBytes);
}

// Doubles of a region of `doubles` values raised to a multiple of 16 bytes.
int64_t pairRounded(int64_t doubles)
{
    return (doubles + 1) & ~int64_t{1};
}

void loadDelayLine(double* dst, const double* src, int32_t count)
{
    if (src)
        DSP_LEVEL_FN(DspCopyDouble)(src, dst, count);
    else
        DSP_LEVEL_FN(DspZeroDouble)(dst, count);
}

// The look-ahead matrix of an order-N direct form: rows D[0..N-1] of the weights of the past
// outputs in a group's four outputs, then (1, h1, h2, h3), (0, 1, h1, h2), (0, 0, 1, h1).
// The feedback coefficients are c_k = a_k * (-f) for k = 1..N, with f = 1 / a_0.
void buildLookAheadMatrix(const double* a, double f, int32_t order, double* matrix)
{
    const auto c = [a, f](int32_t k) { return a[k] * -f; };
    const double c1 = c(1);
    const double c2 = order >= 2 ? c(2) : 0.0;
    const double c3 = order >= 3 ? c(3) : 0.0;
    double* d = matrix;
    for (int32_t k = 0; k < order; ++k)
    {
        d[4 * k] = c(k + 1);
        d[4 * k + 1] = d[4 * k] * c1;
    }
    for (int32_t k = 0; k <= order - 2; ++k) d[4 * k + 1] = d[4 * k + 1] + c(k + 2);
    for (int32_t k = 0; k < order; ++k) d[4 * k + 2] = d[4 * k] * c2 + d[4 * k + 1] * c1;
    for (int32_t k = 0; k <= order - 3; ++k) d[4 * k + 2] = d[4 * k + 2] + c(k + 3);
    for (int32_t k = 0; k < order; ++k)
        d[4 * k + 3] = d[4 * k] * c3 + (d[4 * k + 1] * c2 + d[4 * k + 2] * c1);
    for (int32_t k = 0; k <= order - 4; ++k) d[4 * k + 3] = d[4 * k + 3] + c(k + 4);

    double* tail = matrix + 4 * order;
    const double h2 = d[1], h3 = d[2];
    const double rows[12] = {1.0, c1, h2, h3, 0.0, 1.0, c1, h2, 0.0, 0.0, 1.0, c1};
    for (int i = 0; i < 12; ++i) tail[i] = rows[i];
}
} // namespace

DspStatus DSP_LEVEL_FN(DspIirInitDirectImpl)(DspIirState** ppState, const double* taps,
                                             int32_t order, const double* delayLine,
                                             uint8_t* buffer, int32_t magic)
{
    int32_t bytes = 0;
    if (DSP_LEVEL_FN(DspIirStateSizeDirectImpl)(order, &bytes, magic) != DspOk) return DspErrOrder;

    const int64_t n = order;
    DspIirState* state = placeState(buffer, ppState);
    state->taps = firstRegion(state);
    state->delayLine = state->taps + 2 * n + 2;
    state->delayLength = order;
    state->numSections = 0;
    state->sectionTaps = nullptr;

    loadDelayLine(state->delayLine, delayLine, order);
    DspIirClearStateWord(state);
    state->delayLine[n] = 0.0;

    state->ffPairs = state->delayLine + pairRounded(n + 1);
    state->fbMatrix = state->ffPairs + 2 * n + 2;
    state->work = state->fbMatrix + iirDirectMatrixDoubles(order);
    state->outputWork =
        magic == kIirMagicDoubleDirect ? state->work : state->work + kIirBlockLength;
    DspIirClearStateWord(state);

    const double* b = taps;
    const double* a = taps + n + 1;
    if (a[0] == 0.0) return DspErrZeroLeadingTap;

    // Normalised taps: b_0..b_N, then a_1..a_N, all divided by a_0.
    const double f = 1.0 / a[0];
    double* normalised = state->taps;
    normalised[0] = b[0] * f;
    for (int64_t i = 1; i <= n; ++i)
    {
        normalised[i] = b[i] * f;
        normalised[n + i] = a[i] * f;
    }

#if DSP_LEVEL >= 1
    // The double direct form of a small order runs on its own matrix instead.
    if (magic == kIirMagicDoubleDirect &&
        DSP_LEVEL_FN(DspIirDirectSmallOrderTables)(order, normalised, state->fbMatrix) == 1)
    {
        state->magic = magic;
        return DspOk;
    }
#endif

    for (int64_t i = 0; i <= n; ++i)
        state->ffPairs[2 * i] = state->ffPairs[2 * i + 1] = normalised[i];

    buildLookAheadMatrix(a, f, order, state->fbMatrix);
    state->magic = magic;
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspIirInitBiquadImpl)(DspIirState** ppState, const double* taps,
                                             int32_t numSections, const double* delayLine,
                                             uint8_t* buffer, int32_t magic)
{
    int32_t bytes = 0;
    if (iirStateSizeBiquad(numSections, &bytes, magic) != DspOk) return DspErrOrder;

    const int64_t n = numSections;
    DspIirState* state = placeState(buffer, ppState);
    state->taps = firstRegion(state);
    state->delayLine = state->taps + pairRounded(5 * n);
    state->delayLength = 2 * numSections;
    state->numSections = numSections;

    loadDelayLine(state->delayLine, delayLine, 2 * numSections);
    DspIirClearStateWord(state);

    state->ffPairs = state->delayLine + 2 * n;
    state->fbMatrix = state->ffPairs + 6 * n;
    state->sectionTaps = state->fbMatrix + 20 * n;
    state->work = state->sectionTaps + 6 * n;
    state->outputWork = magic == kIirMagicDoubleBiquad ? nullptr : state->work + kIirBlockLength;

    // Every section is tested, and its taps normalised, before any other table is written.
    for (int64_t s = 0; s < n; ++s)
    {
        const double* t = taps + 6 * s;
        if (t[3] == 0.0) return DspErrZeroLeadingTap;
        if (t[0] == 0.0) return DspErrZeroLeadingTap;
        const double f = 1.0 / t[3];
        double* normalised = state->taps + 5 * s;
        normalised[0] = t[0] * f;
        normalised[1] = t[1] * f;
        normalised[2] = t[2] * f;
        normalised[3] = t[4] * f;
        normalised[4] = t[5] * f;
    }
    DSP_LEVEL_FN(DspIirBiquadTables)(taps, state);
    state->magic = magic;
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspIirBiquadTables)(const double* taps, DspIirState* state)
{
    const int32_t sections = state->numSections;
    for (int32_t s = 0; s < sections; ++s)
    {
        const double* t = taps + 6 * s;
        const double f = 1.0 / t[3];
        const double b0 = t[0] * f, b1 = t[1] * f, b2 = t[2] * f;
        const double c1 = t[4] * -f, c2 = t[5] * -f;

        double* ff = state->ffPairs + 6 * s;
        const double pairs[6] = {b0, b0, b1, b1, b2, b2};
        for (int i = 0; i < 6; ++i) ff[i] = pairs[i];

        double* one = state->sectionTaps + 6 * s;
        const double oneSample[6] = {b0, b0, b1, b2, c1, c2};
        for (int i = 0; i < 6; ++i) one[i] = oneSample[i];

        // The order-2 look-ahead matrix: past-output rows, then the rows of w[n], w[n+1], w[n+2].
        const double m = c1 * c1 + c2;
        const double p = c1 * c2;
        const double tt = c2 * c1 + c1 * m;
        const double u = c2 * c2 + c1 * p;
        const double matrix[20] = {c1,  m,   tt,  c2 * m + c1 * tt, //
                                   c2,  p,   u,   p * c2 + u * c1,  //
                                   1.0, c1,  m,   tt,               //
                                   0.0, 1.0, c1,  m,                //
                                   0.0, 0.0, 1.0, c1};
        double* fb = state->fbMatrix + 20 * s;
        for (int i = 0; i < 20; ++i) fb[i] = matrix[i];
    }
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspIirInitDirect)(DspIirState** ppState, const double* taps, int32_t order,
                                         const double* delayLine, uint8_t* buffer)
{
    if (!taps || !ppState || !buffer) return DspErrNullPointer;
    if (order <= 0) return DspErrOrder;
    return DSP_LEVEL_FN(DspIirInitDirectImpl)(ppState, taps, order, delayLine, buffer,
                                              kIirMagicFloatDirect);
}

DspStatus DSP_LEVEL_FN(DspIirInitBiquad)(DspIirState** ppState, const double* taps,
                                         int32_t numSections, const double* delayLine,
                                         uint8_t* buffer)
{
    if (!taps || !ppState || !buffer) return DspErrNullPointer;
    if (numSections <= 0) return DspErrOrder;
    return DSP_LEVEL_FN(DspIirInitBiquadImpl)(ppState, taps, numSections, delayLine, buffer,
                                              kIirMagicFloatBiquad);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspIirInitDirectImpl);
DSP_LEVEL_EXPORT(DspIirInitBiquadImpl);
