// The history path of the double direct forms of order N = 1 to 8 at levels 1 to 3.
//
// The state keeps the last N + 4 inputs and outputs in its header. After a reset (initialisation
// or a new delay line) the first N samples run through the one-sample step from the delay line;
// from then on outputs come four at a time, in groups whose first outputs lie at N, N + 4, ...
// samples after the reset, whatever the lengths of the calls. Each output of a group is a dot
// product of 2N + 4 terms with a row of the small-order table, so a group has no serial
// dependency inside it. A block that begins inside a group recomputes the group's earlier outputs
// from the histories and discards them. After each block the delay line is rebuilt from the last N
// inputs and outputs, so it always holds the transposed direct form state.
#include "core/DspLevel.h"

#include "core/DoubleVectors.h"
#include "core/DspLevelExport.h"
#include "core/MemoryBlock.h"
#include "core/simd/Simd.h"
#include "iir/IirDouble.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace simd;

int32_t minOf(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

int32_t roundUpToGroup(int32_t count)
{
    return (count + kIirGroup - 1) & ~(kIirGroup - 1);
}

// The four outputs of one group as lanes of one vector. The terms are taken in the order
// x[g-N] .. x[g+3], then y[g-N] .. y[g-1]; order 1 sums them in one chain, higher orders in two
// (even and odd positions of that order), each chain a product followed by fused multiply-adds,
// and the result is the first chain plus the second. Inputs at window positions from `inputs`
// on count as zero and are not read.
template <int N>
inline D4 groupOutputs(const double* table, const double* window, const double* past, int inputs)
{
    constexpr int kTerms = 2 * N + 4;
    D4 chain[2] = {zero<D4>(), zero<D4>()};
    for (int term = 0; term < kTerms; ++term)
    {
        const int row = term < N + 4 ? term : term + 4;
        const double sample =
            term < N + 4 ? (term < inputs ? window[term] : 0.0) : past[term - (N + 4)];
        const D4 coefficients = load<D4>(table + row * kIirTableRowDoubles);
        D4& acc = chain[N == 1 ? 0 : term & 1];
        if (term < (N == 1 ? 1 : 2))
            acc = mul(coefficients, set1<D4>(sample));
        else
            acc = fmadd(coefficients, set1<D4>(sample), acc);
    }
    return N == 1 ? chain[0] : add(chain[0], chain[1]);
}

template <int N>
void directBlock(const double* table, const double* window, const double* history, double* dst,
                 int32_t count)
{
    // The outputs before the group: from `history` and then `recent` while the group starts
    // within N outputs of dst[0], from dst itself afterwards.
    alignas(32) double recent[kIirHistoryMaxOrder + 2 * kIirGroup];
    for (int j = 0; j < N; ++j) recent[j] = history[j];
    int32_t g = 0;
    for (; g + kIirGroup <= count; g += kIirGroup)
    {
        const double* past = g < N ? recent + g : dst + g - N;
        const D4 y = groupOutputs<N>(table, window + g, past, N + kIirGroup);
        storeu(dst + g, y);
        if (g < N) storeu(recent + N + g, y);
    }
    if (g < count)
    {
        const double* past = g < N ? recent + g : dst + g - N;
        const int32_t rest = count - g;
        alignas(32) double lanes[kIirGroup];
        store(lanes, groupOutputs<N>(table, window + g, past, N + rest));
        DSP_LEVEL_FN(DspStorePartialDouble)(dst + g, rest, lanes);
    }
}

// The group routine of each order 1 to 8.
using DirectBlockFn = void (*)(const double*, const double*, const double*, double*, int32_t);
constexpr DirectBlockFn kDirectBlocks[kIirHistoryMaxOrder] = {
    directBlock<1>, directBlock<2>, directBlock<3>, directBlock<4>,
    directBlock<5>, directBlock<6>, directBlock<7>, directBlock<8>};

// Samples [0, count) through the one-sample step; each output also goes to scratch, if given.
void oneSampleSteps(const double* x, double* out, int32_t count, DspIirState* state,
                    double* scratch)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const double sample = x[i];
        DSP_LEVEL_FN(DspIirDirectOneSampleDouble)(&sample, out + i, state);
        if (scratch) scratch[i] = out[i];
    }
}

void copyDoubles(const double* src, double* dst, int32_t count)
{
    if (count > 0) DSP_LEVEL_FN(DspCopyDouble)(src, dst, count);
}

// The transposed direct form state after the block's last sample, from the last N inputs and
// outputs; indices below 0 reach into the histories, which still hold the samples before the
// block. d_j = sum over i = N down to j+1 of (b_i x[L+j-i], then - a_i y[L+j-i]).
void rebuildDelayLine(const double* x, const double* y, int32_t len, DspIirState* state)
{
    const int32_t n = state->delayLength;
    const double* b = state->taps;
    const double* a = state->taps + n;
    const double* inHistory = state->history[kIirInputHistory] + n + kIirGroup;
    const double* outHistory = state->history[kIirOutputHistory] + n + kIirGroup;
    for (int32_t j = 0; j < n; ++j)
    {
        double acc = 0.0;
        for (int32_t i = n; i > j; --i)
        {
            const int32_t t = len + j - i;
            acc = acc + b[i] * (t >= 0 ? x[t] : inHistory[t]);
            acc = acc - a[i] * (t >= 0 ? y[t] : outHistory[t]);
        }
        state->delayLine[j] = acc;
    }
}
} // namespace

void DSP_LEVEL_FN(DspStorePartialDouble)(double* dst, int32_t k, const double* v)
{
    if (k >= 1 && k <= kIirGroup) storePartial(dst, loadu<D4>(v), k);
}

void DSP_LEVEL_FN(DspIirDirectBlockDouble)(const double* window, const double* history, double* dst,
                                           int32_t count, const DspIirState* state)
{
    if (count <= 0) return;
    const auto* table =
        static_cast<const double*>(DspAlignPointer(state->fbMatrix, kIirTableAlignment));
    const int32_t order = state->delayLength;
    if (order >= 1 && order <= kIirHistoryMaxOrder)
        kDirectBlocks[order - 1](table, window, history, dst, count);
}

void DSP_LEVEL_FN(DspIirHistoryPathBlock)(const double* x, double* dst, int32_t len,
                                          DspIirState* state)
{
    const int32_t n = state->delayLength;
    const int32_t kept = n + kIirGroup; // samples each history holds
    double* inScratch = state->history[kIirInputScratch];
    double* outScratch = state->history[kIirOutputScratch];
    double* inHistory = state->history[kIirInputHistory];
    double* outHistory = state->history[kIirOutputHistory];
    const auto groups = [state](const double* w, const double* h, double* d, int32_t count) {
        DSP_LEVEL_FN(DspIirDirectBlockDouble)(w, h, d, count, state);
    };

    // In place, the outputs go to the work block first: the inputs are still needed.
    double* out = x == dst ? state->work : dst;
    const int32_t filled = state->historyCount;
    const int32_t phase = state->groupPhase;
    int32_t grouped = -1; // outputs from groups in this block, -1 for none

    if (filled == 0 && len >= n)
    {
        // Fresh start: N one-sample steps, then groups from the block's own samples.
        oneSampleSteps(x, out, n, state, nullptr);
        if (len > n)
        {
            groups(x, out, out + n, len - n);
            grouped = len - n;
        }
    }
    else if (filled < n)
    {
        // Warm-up continued: the steps the reset still owes, then groups whose history begins in
        // the scratch regions (the samples before the block, then the block's first ones).
        const int32_t m = minOf(n - filled, len);
        oneSampleSteps(x, out, m, state, outScratch + filled);
        if (m < len)
        {
            const int32_t t = len - m;
            int32_t w = minOf(t, kIirGroup);
            if (m + w < n) w = minOf(w + roundUpToGroup(n - m - w), t);
            const int32_t c = m + w;
            copyDoubles(outHistory + kept - filled, outScratch, filled);
            copyDoubles(inHistory + kept - filled, inScratch, filled);
            copyDoubles(x, inScratch + filled, c);
            groups(inScratch, outScratch, out + m, w);
            if (len > c) groups(x + c - n, out + c - n, out + c, len - c);
            grouped = t;
        }
    }
    else
    {
        // Steady state: the group that began `phase` samples before the block is recomputed from
        // the histories, its new outputs delivered, and the rest of the block follows.
        copyDoubles(outHistory + kIirGroup - phase, outScratch, n);
        int32_t first = minOf(kIirGroup - phase, len);
        if (first < n) first = minOf(first + roundUpToGroup(n - first), len);
        copyDoubles(inHistory + kIirGroup - phase, inScratch, n + phase);
        copyDoubles(x, inScratch + n + phase, first);
        groups(inScratch, outScratch, outScratch + n, phase + first);
        copyDoubles(outScratch + n + phase, out, first);
        if (first < len)
            groups(x + first - n, outScratch + phase + first, out + first, len - first);
        grouped = len;
    }

    if (filled < n) state->historyCount = filled + len;
    if (grouped >= 0)
    {
        state->groupPhase = (phase + grouped) % kIirGroup;
        rebuildDelayLine(x, out, len, state);
    }

    // The histories take the block's last samples; the inputs are saved before the outputs can
    // overwrite them in place.
    const int32_t moved = minOf(len, kept);
    if (moved < kept)
    {
        DSP_LEVEL_FN(DspMoveDouble)(inHistory + moved, inHistory, kept - moved);
        DSP_LEVEL_FN(DspMoveDouble)(outHistory + moved, outHistory, kept - moved);
    }
    copyDoubles(x + len - moved, inHistory + kept - moved, moved);
    if (out != dst) copyDoubles(out, dst, len);
    copyDoubles(dst + len - moved, outHistory + kept - moved, moved);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_MAP(DspIirDirectBlockDouble, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspStorePartialDouble, N, 1, 2, 3);
