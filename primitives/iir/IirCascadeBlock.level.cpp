// The block path of a float cascade of biquads: each section in one pass over the block that
// computes a group's four feed-forward values in registers, from the group's inputs and the two
// before them, and resolves the group's feedback at once. The feed-forward arithmetic fills the
// time the recursion would otherwise leave idle, and the values never make a round trip through
// memory. The recursion hands its newest outputs on by lane moves, which cost the pass far fewer
// operations than recomputing them as broadcasts.
//
// Every output comes from the same operations in the same order as the separate passes give it
// (the feed-forward pass, the look-ahead feedback, the leftover outputs one at a time), so the
// bits are those of running the passes section by section. Between sections the signal stays in
// double precision in the state's output block, which holds the block's outputs afterwards.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"

#include "core/simd/Simd.h"
#include "iir/IirFeedbackGroup.h"
#include "iir/IirKernels.h"
#include "iir/IirState.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace iir;

constexpr int kMaxInFlight = 2;

// ---- the inputs of a group -------------------------------------------------------------------

// With p the inputs of the group before and q this group's: (p2 p3 q0 q1) and (p3 q0 q1 q2).
inline Quad shiftTwo(Quad p, Quad q)
{
    return quadFromPairs(highPair(p), lowPair(q));
}
inline Quad shiftOne(Quad p, Quad q)
{
#if DSP_LEVEL == 0
    return {simd::oddEven(p.hi, q.lo), simd::oddEven(q.lo, q.hi)};
#else
    return {simd::oddEven(shiftTwo(p, q).v, q.v)};
#endif
}

inline double load(const float* p)
{
    return static_cast<double>(simd::loadElement(p));
}
inline double load(const double* p)
{
    return *p;
}
inline Quad loadQuad(const float* p)
{
    return quadLoadWidened(p);
}
inline Quad loadQuad(const double* p)
{
    return quadLoad(p);
}

// ---- one section -----------------------------------------------------------------------------

// A section: its taps, its recursion and the inputs of the group before.
class Section
{
public:
    // Starts section s of the state from its first two inputs: the delay pair gives its first
    // two outputs, from which the recursion starts.
    void start(const DspIirState* state, int32_t s, double in0, double in1)
    {
        ff = state->ffPairs + 6 * s;
        fb = state->fbMatrix + 20 * s;
        delay = state->delayLine + 2 * s;
        h = WithinTaps(fb, 2);
        const double* taps = state->taps + 5 * s;
        const double b0 = taps[0], b1 = taps[1], a1 = taps[3];
        firstPair[0] = b0 * in0 + delay[0];
        firstPair[1] = b0 * in1 + (b1 * in0 + (delay[1] - a1 * firstPair[0]));
        feedback.start(fb, firstPair);
        b2q = quadSet1(ff[4]);
        b1q = quadSet1(ff[2]);
        b0q = quadSet1(ff[0]);
        before = quadFromPairs(pairSet1(0.0), pairSet(in0, in1));
    }

    double first(int i) const { return firstPair[i]; }

    // The outputs of the group whose inputs are q.
    Quad group(Quad q)
    {
        // The feed-forward values as the feed-forward pass's lanes sum them, oldest input first.
        Quad w = quadMul(b2q, shiftTwo(before, q));
        w = quadAdd(w, quadMul(b1q, shiftOne(before, q)));
        w = quadAdd(w, quadMul(b0q, q));
        before = q;
        return feedback.group(withinGroup(w, h));
    }

    // After the last group: the leftover outputs, one at a time, from the inputs from the last
    // group's on (the last two before it, then the leftover ones); the delay pair for the next
    // block. in[0 .. count + 2) in, out[0 .. count + 2) out, both starting two before the first
    // leftover.
    void finish(double* in, double* out, int count)
    {
        in[0] = quadLane(before, 2);
        in[1] = quadLane(before, 3);
        out[0] = feedback.newestOutput(1);
        out[1] = feedback.newestOutput(0);
        for (int m = 0; m < count; ++m)
        {
            double w = ff[4] * in[m];
            w = w + ff[2] * in[m + 1];
            w = w + ff[0] * in[m + 2];
            double sum = fb[4] * out[m];
            sum = sum + fb[0] * out[m + 1];
            out[m + 2] = w + sum;
        }
        const double xLast2 = in[count], xLast1 = in[count + 1];
        const double yLast2 = out[count], yLast1 = out[count + 1];
        delay[0] = ff[2] * xLast1 + ff[4] * xLast2;
        delay[1] = ff[4] * xLast1;
        const double c1 = fb[0], c2 = fb[4];
        delay[0] = (c1 * yLast1 + c2 * yLast2) + delay[0];
        delay[1] = c2 * yLast1 + delay[1];
    }

private:
    const double* ff = nullptr;
    const double* fb = nullptr;
    double* delay = nullptr;
    double firstPair[2] = {};
    WithinTaps h{};
    FixedFeedback<2, Carry::laneMoves> feedback;
    Quad b2q, b1q, b0q; // feed-forward taps b2, b1, b0 in every lane
    Quad before;        // lanes 2 and 3: the two inputs before the group
};

// ---- the block ------------------------------------------------------------------------------

// Section s over the block in one pass: from x (the block's floats, or the output block in
// double) to y, and to out as floats when out is given. x may be y or out: every input is read
// before the output in its place is written.
template <class In>
void runSection(const In* x, double* y, float* out, int32_t c, DspIirState* state, int32_t s)
{
    Section section;
    section.start(state, s, load(x), load(x + 1));
    const int32_t groups = (c - 2) / 4;
    const int32_t done = 2 + 4 * groups, left = c - done;
    double in[6], result[6];
    for (int32_t m = 0; m < left; ++m) in[2 + m] = load(x + done + m);
    y[0] = section.first(0);
    y[1] = section.first(1);
    for (int32_t g = 0; g < groups; ++g)
    {
        const Quad outputs = section.group(loadQuad(x + 2 + 4 * g));
        quadStore(y + 2 + 4 * g, outputs);
        if (out != nullptr) quadStoreFloat(out + 2 + 4 * g, outputs);
    }
    section.finish(in, result, left);
    for (int32_t m = 0; m < left; ++m) y[done + m] = result[2 + m];
    if (out != nullptr)
    {
        simd::storeElement(out, static_cast<float>(y[0]));
        simd::storeElement(out + 1, static_cast<float>(y[1]));
        for (int32_t m = 0; m < left; ++m)
            simd::storeElement(out + done + m, static_cast<float>(y[done + m]));
    }
}
} // namespace

void DSP_LEVEL_FN(DspIirCascadeBlockFloat)(const float* x, float* out, int32_t c,
                                           DspIirState* state)
{
    const int32_t sections = state->numSections;
    double* y = state->outputWork;
    float* last = sections == 1 ? out : nullptr;
    runSection(x, y, last, c, state, 0);
    for (int32_t s = 1; s < sections; ++s)
        runSection(static_cast<const double*>(y), y, s + 1 == sections ? out : nullptr, c, state,
                   s);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspIirCascadeBlockFloat);
