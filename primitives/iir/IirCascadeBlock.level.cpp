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
//
// At levels 2 and 3 the sections go two at a time through one pass with a 512-bit register
// holding a group of each: one recursion leaves most of the processor idle, two of them side by
// side take little more time than one.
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

#if DSP_LEVEL >= 2
    // What runSectionPair needs of the section, and its return to the one-section state after
    // the last group: that group's inputs and outputs.
    Quad feedForwardTap(int k) const
    {
        return k == 0 ? b0q : (k == 1 ? b1q : b2q);
    }
    Quad feedbackRow(int k) const
    {
        return quadLoad(fb + 4 * k);
    }
    const WithinTaps& withinTaps() const
    {
        return h;
    }
    Quad inputsBefore() const
    {
        return before;
    }
    void resume(Quad lastInputs, Quad lastOutputs)
    {
        before = lastInputs;
        const double newest[2] = {quadLane(lastOutputs, 2), quadLane(lastOutputs, 3)};
        feedback.start(fb, newest);
    }
#endif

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

// The outputs that the groups leave out, as floats: the first two and the leftover ones.
inline void storeEdgesAsFloat(const double* y, float* out, int32_t done, int32_t left)
{
    simd::storeElement(out, static_cast<float>(y[0]));
    simd::storeElement(out + 1, static_cast<float>(y[1]));
    for (int32_t m = 0; m < left; ++m)
        simd::storeElement(out + done + m, static_cast<float>(y[done + m]));
}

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
    if (out != nullptr) storeEdgesAsFloat(y, out, done, left);
}
#if DSP_LEVEL >= 2
// ---- two sections in one register -------------------------------------------------------------

// Sections s and s + 1 over the block in one pass, one in each half of a 512-bit register: in
// step t the low half resolves group t of section s and the high half group t - kPairLag of
// section s + 1, whose inputs are the low half's outputs of kPairLag steps before. Each half runs
// the operations of Section::group, so the bits are those of the two sections one after the
// other. From x to y, and to out as floats when out is given, as runSection.
constexpr int kPairLag = 5;

template <class In>
void runSectionPair(const In* x, double* y, float* out, int32_t c, DspIirState* state, int32_t s)
{
    Section lo, hi;
    lo.start(state, s, load(x), load(x + 1));
    hi.start(state, s + 1, lo.first(0), lo.first(1));
    const int32_t groups = (c - 2) / 4;
    const int32_t done = 2 + 4 * groups, left = c - done;
    double in[6], result[6];
    for (int32_t m = 0; m < left; ++m) in[2 + m] = load(x + done + m);
    y[0] = hi.first(0);
    y[1] = hi.first(1);

    QuadPair taps[3], rows[2], newest[2];
    for (int k = 0; k < 3; ++k) taps[k] = quadPair(lo.feedForwardTap(k), hi.feedForwardTap(k));
    for (int k = 0; k < 2; ++k) rows[k] = quadPair(lo.feedbackRow(k), hi.feedbackRow(k));
    const WithinTapsPair h(lo.withinTaps(), hi.withinTaps());
    newest[0] = quadPair(quadSet1(lo.first(1)), quadSet1(hi.first(1)));
    newest[1] = quadPair(quadSet1(lo.first(0)), quadSet1(hi.first(0)));
    QuadPair before = quadPair(lo.inputsBefore(), hi.inputsBefore());

    // One step from both halves' inputs: Section::group in each half.
    const auto step = [&](QuadPair q)
    {
        QuadPair w = quadPairMul(taps[2], quadPairShiftTwo(before, q));
        w = quadPairAdd(w, quadPairMul(taps[1], quadPairShiftOne(before, q)));
        w = quadPairAdd(w, quadPairMul(taps[0], q));
        before = q;
        QuadPair past = quadPairMul(rows[1], newest[1]);
        past = quadPairAdd(past, quadPairMul(rows[0], newest[0]));
        const QuadPair outputs = quadPairAdd(past, withinGroup(w, h));
        newest[0] = quadPairBroadcastLane<3>(outputs);
        newest[1] = quadPairBroadcastLane<2>(outputs);
        return outputs;
    };
    const auto store = [&](int32_t g, Quad outputs)
    {
        quadStore(y + 2 + 4 * g, outputs);
        if (out != nullptr) quadStoreFloat(out + 2 + 4 * g, outputs);
    };

    // The high half runs kPairLag groups behind the low half: its inputs wait in a queue of the
    // low half's outputs (handed[0] the newest). Both halves share each step's registers, so a
    // shorter lag would put the feed-forward and within arithmetic of the high half on the low
    // half's recursion.
    Quad handed[kPairLag];
    for (Quad& q : handed) q = quadSet1(0.0);
    const auto advance = [&](Quad lowInputs)
    {
        const QuadPair outputs = step(quadPair(lowInputs, handed[kPairLag - 1]));
        for (int k = kPairLag - 1; k > 0; --k) handed[k] = handed[k - 1];
        handed[0] = lowQuad(outputs);
        return outputs;
    };

    // The first steps: only the low half has groups; the high half keeps its starting state.
    const QuadPair hiStart[3] = {newest[0], newest[1], before};
    for (int32_t t = 0; t < kPairLag; ++t)
    {
        advance(loadQuad(x + 2 + 4 * t));
        newest[0] = quadPairLowHigh(newest[0], hiStart[0]);
        newest[1] = quadPairLowHigh(newest[1], hiStart[1]);
        before = quadPairLowHigh(before, hiStart[2]);
    }
    for (int32_t t = kPairLag; t < groups; ++t)
        store(t - kPairLag, highQuad(advance(loadQuad(x + 2 + 4 * t))));
    // The last steps: only the high half has groups; the low half's last state is kept.
    const Quad loInputs = lowQuad(before), loOutputs = handed[0];
    QuadPair outputs{};
    for (int32_t t = groups; t < groups + kPairLag; ++t)
    {
        outputs = advance(quadSet1(0.0));
        store(t - kPairLag, highQuad(outputs));
    }
    lo.resume(loInputs, loOutputs);
    hi.resume(highQuad(before), highQuad(outputs));

    // The leftover outputs of the first section are the second one's leftover inputs.
    lo.finish(in, result, left);
    for (int32_t m = 0; m < left; ++m) in[2 + m] = result[2 + m];
    hi.finish(in, result, left);
    for (int32_t m = 0; m < left; ++m) y[done + m] = result[2 + m];
    if (out != nullptr) storeEdgesAsFloat(y, out, done, left);
}
#endif
} // namespace

void DSP_LEVEL_FN(DspIirCascadeBlockFloat)(const float* x, float* out, int32_t c,
                                           DspIirState* state)
{
    const int32_t sections = state->numSections;
    double* y = state->outputWork;
    int32_t s = 0;
#if DSP_LEVEL >= 2
    // Two sections at a time while the block has more groups of four than the pair's lag.
    for (; s + 2 <= sections && (c - 2) / 4 > kPairLag; s += 2)
    {
        float* last = s + 2 == sections ? out : nullptr;
        if (s == 0)
            runSectionPair(x, y, last, c, state, s);
        else
            runSectionPair(static_cast<const double*>(y), y, last, c, state, s);
    }
#endif
    for (; s < sections; ++s)
    {
        float* last = s + 1 == sections ? out : nullptr;
        if (s == 0)
            runSection(x, y, last, c, state, s);
        else
            runSection(static_cast<const double*>(y), y, last, c, state, s);
    }
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspIirCascadeBlockFloat);
