// The feed-forward and feedback passes of a float direct form of order 1 to 4 in one pass: each
// group's four feed-forward values are summed in registers from four-sample loads of the input
// and resolved at once, so their arithmetic fills the time the recursion leaves idle and they
// never make a round trip through memory. Every output comes from the same operations in the same
// order as the two passes give it, so the bits are theirs. The recursion hands its newest outputs
// on by lane moves: with the feed-forward sums in the same loop, fewer operations beat a shorter
// dependency. Two filters' passes may share one loop (DspIirDirectBlockPairFromFloat): their
// recursions are independent, so each fills the time the other's latency leaves idle.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"

#include "core/simd/Simd.h"
#include "iir/IirFeedbackGroup.h"
#include "iir/IirKernels.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace iir;

constexpr Carry kDirectCarry = Carry::laneMoves;

inline double widen(const float* p)
{
    return static_cast<double>(simd::loadElement(p));
}

// One filter's pass over one signal, a group of four outputs at a time.
template <int kOrder> class DirectPass
{
public:
    DirectPass(const float* x, double* y, const double* ffPairs, const double* fbMatrix, float* out)
        : x(x), y(y), ffPairs(ffPairs), fbMatrix(fbMatrix), out(out), h(fbMatrix, kOrder),
          feedback(fbMatrix, y)
    {
        for (int j = 0; j <= kOrder; ++j) taps[j] = quadSet1(ffPairs[2 * j]);
    }

    void group(int64_t g)
    {
        // The feed-forward values as the feed-forward pass's lanes sum them, oldest input first.
        const float* xg = x + 4 * g;
        Quad w = quadMul(taps[kOrder], quadLoadWidened(xg));
        for (int j = kOrder - 1; j >= 0; --j)
            w = quadAdd(w, quadMul(taps[j], quadLoadWidened(xg + kOrder - j)));
        const Quad result = feedback.group(withinGroup(w, h));
        quadStore(y + kOrder + 4 * g, result);
        quadStoreFloat(out + kOrder + 4 * g, result);
    }

    // The outputs from k on one at a time: y[m] = w + (c_N y[m - N] + ... + c_1 y[m - 1]).
    void leftover(int64_t k, int64_t count) const
    {
        for (; k < count; ++k)
        {
            double w = ffPairs[2 * kOrder] * widen(x + k);
            for (int j = kOrder - 1; j >= 0; --j)
                w = w + ffPairs[2 * j] * widen(x + k + kOrder - j);
            double* yk = y + kOrder + k;
            double sum = fbMatrix[4 * (kOrder - 1)] * yk[-kOrder];
            for (int i = kOrder - 1; i >= 1; --i) sum = sum + fbMatrix[4 * (i - 1)] * yk[-i];
            *yk = w + sum;
            simd::storeElement(out + kOrder + k, static_cast<float>(*yk));
        }
    }

private:
    const float* x;
    double* y;
    const double* ffPairs;
    const double* fbMatrix;
    float* out;
    Quad taps[kOrder + 1];
    WithinTaps h;
    FixedFeedback<kOrder, kDirectCarry> feedback;
};

template <int kOrder>
void directBlock(const float* x, double* y, int64_t count, const double* ffPairs,
                 const double* fbMatrix, float* out)
{
    DirectPass<kOrder> pass(x, y, ffPairs, fbMatrix, out);
    const int64_t groups = count / 4;
    for (int64_t g = 0; g < groups; ++g) pass.group(g);
    pass.leftover(4 * groups, count);
}

#if DSP_LEVEL >= 2
// Two filters' passes of one order in the two halves of 512-bit registers, the first filter in
// lanes 0 to 3, the second in lanes 4 to 7: one instruction does a step of both groups. Each half
// runs the operations of DirectPass in their order, so each filter gets its own bits.
template <int kOrder> class DirectPassPair
{
public:
    DirectPassPair(const IirDirectPassArgs& a, const IirDirectPassArgs& b)
        : a(a), b(b), h(WithinTaps(a.fbMatrix, kOrder), WithinTaps(b.fbMatrix, kOrder))
    {
        for (int j = 0; j <= kOrder; ++j)
            taps[j] = quadPair(quadSet1(a.ffPairs[2 * j]), quadSet1(b.ffPairs[2 * j]));
        for (int k = 0; k < kOrder; ++k)
            rows[k] = quadPair(quadLoad(a.fbMatrix + 4 * k), quadLoad(b.fbMatrix + 4 * k));
        for (int age = 0; age < kOrder; ++age)
            newest[age] =
                quadPair(quadSet1(a.y[kOrder - 1 - age]), quadSet1(b.y[kOrder - 1 - age]));
    }

    void group(int64_t g)
    {
        const int64_t at = 4 * g;
        QuadPair w = quadPairMul(taps[kOrder], inputs(at));
        for (int j = kOrder - 1; j >= 0; --j)
            w = quadPairAdd(w, quadPairMul(taps[j], inputs(at + kOrder - j)));
        const QuadPair within = withinGroup(w, h);
        // past_j = D[N-1][j] y[n-N] + ... + D[0][j] y[n-1], oldest first, as FixedFeedback sums it.
        QuadPair past = quadPairMul(rows[kOrder - 1], newest[kOrder - 1]);
        for (int k = kOrder - 2; k >= 0; --k)
            past = quadPairAdd(past, quadPairMul(rows[k], newest[k]));
        const QuadPair result = quadPairAdd(past, within);
        carry(result);
        quadStore(a.y + kOrder + at, lowQuad(result));
        quadStore(b.y + kOrder + at, highQuad(result));
        quadStoreFloat(a.out + kOrder + at, lowQuad(result));
        quadStoreFloat(b.out + kOrder + at, highQuad(result));
    }

private:
    QuadPair inputs(int64_t at) const
    {
        return quadPair(quadLoadWidened(a.x + at), quadLoadWidened(b.x + at));
    }

    // The newest N outputs in every lane of their half, as the lane-move carry hands them on.
    void carry(QuadPair result)
    {
        newest[0] = quadPairBroadcastLane<3>(result);
        if constexpr (kOrder > 1) newest[1] = quadPairBroadcastLane<2>(result);
        if constexpr (kOrder > 2) newest[2] = quadPairBroadcastLane<1>(result);
        if constexpr (kOrder > 3) newest[3] = quadPairBroadcastLane<0>(result);
    }

    const IirDirectPassArgs& a;
    const IirDirectPassArgs& b;
    QuadPair taps[kOrder + 1];
    WithinTapsPair h;
    QuadPair rows[kOrder];
    QuadPair newest[kOrder];
};
#endif

// Two filters of one order over two signals in one loop: the two recursions are independent, so
// each one's latency hides behind the other's work (from AVX-512 on, both share each register),
// and each pass runs the operations of the single pass in their order.
template <int kOrder>
void directBlockPair(const IirDirectPassArgs& a, const IirDirectPassArgs& b, int64_t count)
{
    const int64_t groups = count / 4;
    DirectPass<kOrder> first(a.x, a.y, a.ffPairs, a.fbMatrix, a.out);
    DirectPass<kOrder> second(b.x, b.y, b.ffPairs, b.fbMatrix, b.out);
#if DSP_LEVEL >= 2
    DirectPassPair<kOrder> both(a, b);
    for (int64_t g = 0; g < groups; ++g) both.group(g);
#else
    for (int64_t g = 0; g < groups; ++g)
    {
        first.group(g);
        second.group(g);
    }
#endif
    first.leftover(4 * groups, count);
    second.leftover(4 * groups, count);
}
} // namespace

void DSP_LEVEL_FN(DspIirDirectBlockFromFloat)(const float* x, double* y, int64_t count,
                                              const double* ffPairs, const double* fbMatrix,
                                              int32_t order, float* out)
{
    switch (order)
    {
    case 1:
        directBlock<1>(x, y, count, ffPairs, fbMatrix, out);
        break;
    case 2:
        directBlock<2>(x, y, count, ffPairs, fbMatrix, out);
        break;
    case 3:
        directBlock<3>(x, y, count, ffPairs, fbMatrix, out);
        break;
    default:
        directBlock<4>(x, y, count, ffPairs, fbMatrix, out);
        break;
    }
}

void DSP_LEVEL_FN(DspIirDirectBlockPairFromFloat)(const IirDirectPassArgs* a,
                                                  const IirDirectPassArgs* b, int64_t count,
                                                  int32_t order)
{
    switch (order)
    {
    case 1:
        directBlockPair<1>(*a, *b, count);
        break;
    case 2:
        directBlockPair<2>(*a, *b, count);
        break;
    case 3:
        directBlockPair<3>(*a, *b, count);
        break;
    default:
        directBlockPair<4>(*a, *b, count);
        break;
    }
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspIirDirectBlockFromFloat);
DSP_LEVEL_EXPORT(DspIirDirectBlockPairFromFloat);
