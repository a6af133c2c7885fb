// The real DFT kernels of the factored lengths, in two stages of lanes (levels 1 to 3):
//   N = P Q with P an odd prime and P, Q coprime (6 = 3 x 2, 10 = 5 x 2, 14 = 7 x 2, 12 = 3 x 4,
//   15 = 5 x 3): the prime-factor map, no twiddles;
//   9 = 3 x 3: the groups of the residues modulo 3, with twiddles between the stages.
// Per-level header: include core/DspLevel.h first.
//
// The N source floats sit in the lanes of one 16-float vector (two of 8 at level 1); every stage
// picks for each of its output lanes the source lanes it needs (a permute) and folds them in with a
// constant vector of per-lane coefficients, so each stage costs a few vector operations whatever N.
// With E = P (prime-factor map) or 1 (length 9):
//
//   forward: stage 1 runs the Q P-point real transforms T_g of the groups x[(Q m + E g) mod N],
//            m = 0 .. P-1, side by side (group g in lanes g P .. g P + P - 1, paired layout): the
//            symmetric pairs' sums and differences, then the cosine and sine sums, pair by pair;
//            stage 2 forms X[k] = sum_g exp(-2 pi i g k / Q) T_g[k mod P] (prime-factor map, the
//            bins of T_g above P/2 taken as conjugates), or for length 9 first turns the first
//            harmonic of groups 1 and 2 by w^g, w = exp(-2 pi i / 9), then forms
//            X[r + 3 j] = sum_g exp(-2 pi i g j / 3) T'_g[r], r = 0, 1, and X[2] = conj X[7]. The
//            sine factor sin(pi/3) of those two harmonics' imaginary parts is folded into the
//            twiddles: the four products of two rounded floats.
//   inverse: the bins X[(Q m + E g) mod N] (above N/2 as conjugates) of the groups g = 0 .. Q/2
//            go through P-point inverse transforms U_g, real for g = 0 and g = Q/2, complex
//            otherwise (the group Q - g gives the conjugate terms and is not formed); then
//            y[n] = U_0 + (-1)^n U_(Q/2) + 2 Re(exp(2 pi i g n / Q) U_g), at n mod P, or for
//            length 9 y[l + 3 t] = U_0[l] + 2 Re(exp(2 pi i t / 3) exp(2 pi i l / 9) U_1[l]), the
//            twiddle first. In the real groups the symmetric pairs are twice one value, formed as
//            its sum with itself.
//
// The scaled kinds apply s as the source floats enter: the forward s on every sample, the inverse
// s on R0 and R(N/2) and 2 s (s + s) on every other float; the inverse then takes the real groups'
// pairs as single values and the complex groups once, not twice.
// Exactly N floats are read (a masked load) and written (a masked store), every read before the
// first write, so the destination may be the source.
#pragma once

#include <cstdint>
#include <utility>

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "fft/DftRealLengthKernels.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft
{
// The factors: P the odd prime group length, Q the group count, E the step between the groups'
// first samples; length 9 alone has twiddles.
template <int n> constexpr int kGroupLength = n == 12 || n == 9 ? 3 : n == 15 ? 5 : n / 2;
template <int n> constexpr int kGroupCount = n / kGroupLength<n>;
template <int n> constexpr bool kTwiddled = n == 9;
template <int n> constexpr int kGroupStep = kTwiddled<n> ? 1 : kGroupLength<n>;

// sin(pi/3), and the forward length-9 twiddles times it: the float products of the rounded
// factors, which are not all the floats nearest the exact products.
constexpr float kSin60 = 0.8660254f;
template <int g> constexpr float kTwiddleCos9 = kUnitCircle<9>.cos[g];
template <int g> constexpr float kTwiddleSin9 = kUnitCircle<9>.sin[g];
static_assert(kTwiddleSin9<1> * kSin60 == 0.55667043f && kTwiddleCos9<1> * kSin60 == 0.66341394f);
static_assert(kTwiddleSin9<2> * kSin60 == 0.8528685f && kTwiddleCos9<2> * kSin60 == 0.15038373f);
static_assert(kTwiddleSin9<2> * kSin60 != 0.85286856f);

// A lane that holds zero in every stage's input: past the N source floats.
constexpr int kZeroLane = kRealLanesMost - 1;

// One term of a stage: output lane j takes coefficient[j] times input lane from[j].
struct LaneTerm
{
    int32_t from[kRealLanesMost];
    float coefficient[kRealLanesMost];
};
// x[from] + ratio * x[second], lane by lane: the sum or difference of a symmetric pair.
struct LanePair
{
    int32_t from[kRealLanesMost];
    int32_t second[kRealLanesMost];
    float ratio[kRealLanesMost];
};
// A chain step: acc + coefficient * (pair value).
struct LaneStep
{
    LanePair value;
    float coefficient[kRealLanesMost];
};

constexpr int kMostPairs = 3; // P = 7
constexpr int kMostTerms = 8; // 2 Q
constexpr int kMostSteps = 2 * kMostPairs;

struct FactoredPlan
{
    LaneTerm start;             // stage 1: x_0 of each group (a sign in the inverse)
    LaneStep steps[kMostSteps]; // stage 1: one or two steps per pair
    int stepCount;
    LaneTerm twiddle[2]; // length 9: each lane times itself, and times its partner
    int twiddleCount;
    LaneTerm terms[kMostTerms]; // stage 2
    int termCount;
};

// The paired layout of an odd length P: float of bin b's real or imaginary part.
constexpr int oddRealAt(int b)
{
    return b == 0 ? 0 : 2 * b - 1;
}

template <int n> constexpr LaneTerm emptyTerm()
{
    LaneTerm t{};
    for (int j = 0; j < kRealLanesMost; ++j) t.from[j] = kZeroLane;
    return t;
}
template <int n> constexpr LanePair emptyPair()
{
    LanePair p{};
    for (int j = 0; j < kRealLanesMost; ++j) p.from[j] = p.second[j] = kZeroLane;
    return p;
}

template <int n> constexpr bool plainTerm(const LaneTerm& t)
{
    for (int j = 0; j < n; ++j)
        if (t.coefficient[j] != 1.0f) return false;
    return true;
}
template <int n> constexpr bool silentTerm(const LaneTerm& t)
{
    for (int j = 0; j < n; ++j)
        if (t.coefficient[j] != 0.0f) return false;
    return true;
}
template <int n> constexpr void addTerm(FactoredPlan& plan, const LaneTerm& t)
{
    if (!silentTerm<n>(t)) plan.terms[plan.termCount++] = t;
}

// Length 9's twiddle stage on the lanes of group 1 (inverse) or of groups 1 and 2 (forward):
// z times (c + i s), z's real part in lane re, its imaginary part over f in lane im (forward:
// f = sin(pi/3), which the constants carry; inverse: 1).
template <int n>
constexpr void addTwiddle(FactoredPlan& plan, int re, int im, float c, float s, float f)
{
    plan.twiddle[0].coefficient[re] = c;
    plan.twiddle[0].coefficient[im] = c * f;
    plan.twiddle[1].from[re] = im;
    plan.twiddle[1].coefficient[re] = -s * f;
    plan.twiddle[1].from[im] = re;
    plan.twiddle[1].coefficient[im] = s;
}
template <int n> constexpr void startTwiddles(FactoredPlan& plan)
{
    plan.twiddleCount = kTwiddled<n> ? 2 : 0;
    plan.twiddle[0] = emptyTerm<n>();
    plan.twiddle[1] = emptyTerm<n>();
    for (int j = 0; j < n; ++j)
    {
        plan.twiddle[0].from[j] = j;
        plan.twiddle[0].coefficient[j] = 1.0f;
    }
}

template <int n> constexpr FactoredPlan forwardPlan()
{
    constexpr int P = kGroupLength<n>, Q = kGroupCount<n>, E = kGroupStep<n>;
    constexpr int half = (P - 1) / 2;
    FactoredPlan plan{};
    // Stage 1: lane g P + j is float j of T_g in the paired layout.
    plan.start = emptyTerm<n>();
    for (int k = 1; k <= half; ++k)
    {
        plan.steps[k - 1].value = emptyPair<n>();
        for (int j = 0; j < kRealLanesMost; ++j) plan.steps[k - 1].coefficient[j] = 0.0f;
    }
    plan.stepCount = half;
    for (int g = 0; g < Q; ++g)
        for (int j = 0; j < P; ++j)
        {
            const int lane = g * P + j;
            const int bin = (j + 1) / 2;
            const bool imaginary = j > 0 && j % 2 == 0;
            // Length 9: the twiddles carry sin(pi/3) of groups 1 and 2.
            const bool folded = kTwiddled<n> && g > 0;
            const auto sample = [&](int m) { return (Q * m + E * g) % n; };
            plan.start.from[lane] = imaginary ? kZeroLane : sample(0);
            plan.start.coefficient[lane] = 1.0f;
            for (int k = 1; k <= half; ++k)
            {
                LaneStep& step = plan.steps[k - 1];
                step.value.from[lane] = sample(k);
                step.value.second[lane] = sample(P - k);
                step.value.ratio[lane] = imaginary ? -1.0f : 1.0f;
                step.coefficient[lane] = !imaginary ? cosOf<P>(k * bin)
                                         : folded   ? -1.0f
                                                    : -sinOf<P>(k * bin);
            }
        }
    // Length 9: T_g[1] of groups 1 and 2 times w^g, w = exp(-2 pi i / 9).
    startTwiddles<n>(plan);
    if constexpr (kTwiddled<n>)
        for (int g = 1; g < Q; ++g)
            addTwiddle<n>(plan, g * P + 1, g * P + 2, cosOf<n>(g), -sinOf<n>(g), kSin60);
    // Stage 2: X[k] = sum_g w_g (T re + i T im), w_g = exp(-2 pi i g e / Q) = cw + i sw, with
    // T_g[r] taken as the conjugate of T_g[P - r] above P/2 (prime-factor map), or X[k] as the
    // conjugate of X[n - k] where k mod 3 = 2 (length 9).
    for (int g = 0; g < Q; ++g)
    {
        LaneTerm direct = emptyTerm<n>(), cross = emptyTerm<n>();
        for (int j = 0; j < n; ++j)
        {
            const int k = pairedBinOf<n>(j);
            const bool imaginary = pairedIsImaginary<n>(j);
            const bool conjugateOutput = kTwiddled<n> && k % P > half;
            const int source = conjugateOutput ? n - k : k;
            const int r0 = source % P;
            const bool conjugate = 2 * r0 > P;
            const int r = conjugate ? P - r0 : r0;
            const int e = kTwiddled<n> ? g * (source / P) : g * source;
            const float cw = cosOf<Q>(e), sw = -sinOf<Q>(e);
            const int re = g * P + oddRealAt(r);
            const int im = r == 0 ? kZeroLane : re + 1;
            const float imSign = conjugate ? -1.0f : 1.0f;
            const float outSign = conjugateOutput ? -1.0f : 1.0f;
            direct.from[j] = imaginary ? im : re;
            direct.coefficient[j] = imaginary ? outSign * cw * imSign : cw;
            cross.from[j] = imaginary ? re : im;
            cross.coefficient[j] = imaginary ? outSign * sw : -sw * imSign;
        }
        addTerm<n>(plan, direct);
        addTerm<n>(plan, cross);
    }
    return plan;
}

template <int n, bool kScaled> constexpr FactoredPlan inversePlan()
{
    constexpr int P = kGroupLength<n>, Q = kGroupCount<n>, E = kGroupStep<n>;
    constexpr int half = (P - 1) / 2;
    FactoredPlan plan{};
    plan.start = emptyTerm<n>();
    for (int s = 0; s < 2 * half; ++s)
    {
        plan.steps[s].value = emptyPair<n>();
        for (int j = 0; j < kRealLanesMost; ++j) plan.steps[s].coefficient[j] = 0.0f;
    }
    plan.stepCount = 2 * half;
    // Source float of bin b's real or imaginary part, and the sign a conjugate gives the latter.
    const auto realOf = [](int b)
    {
        const int c = 2 * b > n ? n - b : b;
        return c == 0 ? 0 : 2 * c == n ? 1 : pairedRealAt<n>(c);
    };
    const auto imaginaryOf = [](int b)
    {
        const int c = 2 * b > n ? n - b : b;
        return c == 0 || 2 * c == n ? kZeroLane : pairedRealAt<n>(c) + 1;
    };
    const auto imaginarySign = [](int b) { return 2 * b > n ? -1.0f : 1.0f; };

    // Stage 1: lanes of group g from offset[g]: U_g[l] (real group) or Re U_g[l], Im U_g[l].
    int offset[4] = {};
    int lane = 0;
    for (int g = 0; 2 * g <= Q; ++g)
    {
        const bool realGroup = g == 0 || 2 * g == Q;
        offset[g] = lane;
        const auto bin = [&](int m) { return (Q * m + E * g) % n; };
        for (int part = 0; part < (realGroup ? 1 : 2); ++part)
            for (int l = 0; l < P; ++l, ++lane)
            {
                const bool imaginary = part == 1;
                // Re U = Re Z0 + sum cos (Re Z_k + Re Z_(P-k)) - sin (Im Z_k - Im Z_(P-k));
                // Im U = Im Z0 + sum cos (Im Z_k + Im Z_(P-k)) + sin (Re Z_k - Re Z_(P-k)).
                plan.start.from[lane] = imaginary ? imaginaryOf(bin(0)) : realOf(bin(0));
                plan.start.coefficient[lane] = imaginary ? imaginarySign(bin(0)) : 1.0f;
                for (int k = 1; k <= half; ++k)
                {
                    const int a = bin(k), b = bin(P - k);
                    LaneStep& cosine = plan.steps[2 * (k - 1)];
                    LaneStep& sine = plan.steps[2 * (k - 1) + 1];
                    // The scaled kinds' real groups take each conjugate pair's one value,
                    // already times 2 s, rather than its sum with itself.
                    const float single = kScaled && realGroup ? 0.0f : 1.0f;
                    if (!imaginary)
                    {
                        cosine.value.from[lane] = realOf(a);
                        cosine.value.second[lane] = realOf(b);
                        cosine.value.ratio[lane] = single;
                        sine.value.from[lane] = imaginaryOf(a);
                        sine.value.second[lane] = imaginaryOf(b);
                        sine.value.ratio[lane] = -imaginarySign(a) * imaginarySign(b) * single;
                        sine.coefficient[lane] = -imaginarySign(a) * sinOf<P>(k * l);
                    }
                    else
                    {
                        cosine.value.from[lane] = imaginaryOf(a);
                        cosine.value.second[lane] = imaginaryOf(b);
                        cosine.value.ratio[lane] = imaginarySign(a) * imaginarySign(b);
                        sine.value.from[lane] = realOf(a);
                        sine.value.second[lane] = realOf(b);
                        sine.value.ratio[lane] = -1.0f;
                        sine.coefficient[lane] = sinOf<P>(k * l);
                    }
                    cosine.coefficient[lane] =
                        (imaginary ? imaginarySign(a) : 1.0f) * cosOf<P>(k * l);
                }
            }
    }
    // Length 9: U_1[l] times exp(2 pi i l / 9).
    startTwiddles<n>(plan);
    if constexpr (kTwiddled<n>)
        for (int l = 1; l < P; ++l)
        {
            const int re = offset[1] + l;
            addTwiddle<n>(plan, re, re + P, cosOf<n>(l), sinOf<n>(l), 1.0f);
        }
    // Stage 2: y[j] = sum over the formed groups of (1 or 2) Re(exp(2 pi i g e / Q) U_g[j mod P]),
    // e = j, or for length 9 (twiddled already) e = j div 3.
    for (int g = 0; 2 * g <= Q; ++g)
    {
        const bool realGroup = g == 0 || 2 * g == Q;
        LaneTerm re = emptyTerm<n>(), im = emptyTerm<n>();
        for (int j = 0; j < n; ++j)
        {
            const float weight = realGroup || kScaled ? 1.0f : 2.0f;
            const int e = kTwiddled<n> ? g * (j / P) : g * j;
            re.from[j] = offset[g] + j % P;
            re.coefficient[j] = weight * cosOf<Q>(e);
            im.from[j] = offset[g] + P + j % P;
            im.coefficient[j] = realGroup ? 0.0f : -weight * sinOf<Q>(e);
        }
        addTerm<n>(plan, re);
        addTerm<n>(plan, im);
    }
    return plan;
}

template <int n, int kSigma, bool kScaled>
constexpr FactoredPlan kFactoredPlan = kSigma < 0 ? forwardPlan<n>() : inversePlan<n, kScaled>();

// ---- the stages on vectors ----------------------------------------------------------------------

#if DSP_LEVEL >= 2
using RealLaneIndex = simd::I16;
#else
using RealLaneIndex = simd::I8;
#endif

// Which 8-lane vectors of the input the lanes first .. first + 7 of a pick read: bit 0 the lower,
// bit 1 the upper (level 1).
constexpr int vectorsRead(const int32_t* from, int first)
{
    int bits = 0;
    for (int j = first; j < first + 8; ++j) bits |= 1 << (from[j] / 8);
    return bits;
}
// The lanes of an 8-lane pick that read the upper vector, as bits.
constexpr int upperLanes(const int32_t* from)
{
    int bits = 0;
    for (int j = 0; j < 8; ++j)
        if (from[j] >= 8) bits |= 1 << j;
    return bits;
}
constexpr bool identityPick(const int32_t* from, int n)
{
    for (int j = 0; j < n; ++j)
        if (from[j] != j) return false;
    return true;
}

// The picks of a plan, named at compile time: the start, a step's two, a twiddle term, a term.
enum class Pick
{
    start,
    stepFirst,
    stepSecond,
    twiddle,
    term
};
template <int n, int kSigma, bool kScaled> constexpr const int32_t* pickIndices(Pick pick, int i)
{
    const FactoredPlan& plan = kFactoredPlan<n, kSigma, kScaled>;
    switch (pick)
    {
    case Pick::start:
        return plan.start.from;
    case Pick::stepFirst:
        return plan.steps[i].value.from;
    case Pick::stepSecond:
        return plan.steps[i].value.second;
    case Pick::twiddle:
        return plan.twiddle[i].from;
    default:
        return plan.terms[i].from;
    }
}

// Vector kVector of a pick: its lane j is lane from[j] of the N-lane value x.
template <int n, int kSigma, bool kScaled, Pick kPick, int kIndex, int kVector>
inline RealLaneVector pickVector(const RealLaneRows<n>& x)
{
    constexpr int lanes = simd::kLanes<RealLaneVector>;
    constexpr const int32_t* from =
        pickIndices<n, kSigma, kScaled>(kPick, kIndex) + kVector * lanes;
    const RealLaneIndex index = simd::loadBytes<RealLaneIndex>(from);
#if DSP_LEVEL >= 2
    return simd::permute(x.v[0], index);
#else
    constexpr int last = kRealLaneVectors<n> - 1;
    constexpr int read = last == 0 ? 1 : vectorsRead(from, 0);
    if constexpr (read == 1)
        return simd::permute(x.v[0], index);
    else if constexpr (read == 2)
        return simd::permute(x.v[last], index);
    else
    {
        // The lanes of both vectors, the upper's where the index says.
        return simd::blend<upperLanes(from)>(simd::permute(x.v[0], index),
                                             simd::permute(x.v[last], index));
    }
#endif
}

// The N-lane value whose lane j is lane from[j] of x.
template <int n, int kSigma, bool kScaled, Pick kPick, int kIndex>
inline RealLaneRows<n> pickLanes(const RealLaneRows<n>& x)
{
    constexpr int lanes = simd::kLanes<RealLaneVector>;
    if constexpr (identityPick(pickIndices<n, kSigma, kScaled>(kPick, kIndex),
                               kRealLaneVectors<n> * lanes))
        return x;
    else
    {
        static_assert(kRealLaneVectors<n> <= 2);
        RealLaneRows<n> picked;
        picked.v[0] = pickVector<n, kSigma, kScaled, kPick, kIndex, 0>(x);
        if constexpr (kRealLaneVectors<n> == 2)
            picked.v[1] = pickVector<n, kSigma, kScaled, kPick, kIndex, 1>(x);
        return picked;
    }
}

template <int n> inline RealLaneRows<n> loadLanes(const float* src)
{
    constexpr int lanes = simd::kLanes<RealLaneVector>;
    RealLaneRows<n> x;
    for (int i = 0; i < kRealLaneVectors<n>; ++i)
    {
        const int count = n - i * lanes;
        x.v[i] = count >= lanes ? simd::loadu<RealLaneVector>(src + i * lanes)
                                : simd::loadPartial<RealLaneVector>(src + i * lanes, count);
    }
    return x;
}

// acc + coefficient * (x[from] + ratio * x[second]), for step kStep.
template <int n, int kSigma, bool kScaled, int kStep>
inline void foldStep(RealLaneRows<n>& acc, const RealLaneRows<n>& x)
{
    constexpr const LaneStep& step = kFactoredPlan<n, kSigma, kScaled>.steps[kStep];
    const RealLaneRows<n> a = pickLanes<n, kSigma, kScaled, Pick::stepFirst, kStep>(x);
    const RealLaneRows<n> b = pickLanes<n, kSigma, kScaled, Pick::stepSecond, kStep>(x);
    const RealLaneRows<n> ratio = constantRows<n>(step.value.ratio);
    const RealLaneRows<n> c = constantRows<n>(step.coefficient);
    for (int i = 0; i < kRealLaneVectors<n>; ++i)
        acc.v[i] = simd::fmadd(c.v[i], simd::fmadd(ratio.v[i], b.v[i], a.v[i]), acc.v[i]);
}
template <int n, int kSigma, bool kScaled, Pick kPick, int kIndex>
constexpr const LaneTerm& termOf()
{
    constexpr const FactoredPlan& plan = kFactoredPlan<n, kSigma, kScaled>;
    if constexpr (kPick == Pick::start)
        return plan.start;
    else if constexpr (kPick == Pick::twiddle)
        return plan.twiddle[kIndex];
    else
        return plan.terms[kIndex];
}
// acc + coefficient * x[from].
template <int n, int kSigma, bool kScaled, Pick kPick, int kIndex>
inline void foldTerm(RealLaneRows<n>& acc, const RealLaneRows<n>& x)
{
    const RealLaneRows<n> a = pickLanes<n, kSigma, kScaled, kPick, kIndex>(x);
    const RealLaneRows<n> c =
        constantRows<n>(termOf<n, kSigma, kScaled, kPick, kIndex>().coefficient);
    for (int i = 0; i < kRealLaneVectors<n>; ++i) acc.v[i] = simd::fmadd(c.v[i], a.v[i], acc.v[i]);
}
// coefficient * x[from], or x[from] where the coefficients are all 1.
template <int n, int kSigma, bool kScaled, Pick kPick, int kIndex>
inline RealLaneRows<n> firstTerm(const RealLaneRows<n>& x)
{
    constexpr const LaneTerm& term = termOf<n, kSigma, kScaled, kPick, kIndex>();
    RealLaneRows<n> a = pickLanes<n, kSigma, kScaled, kPick, kIndex>(x);
    if constexpr (!plainTerm<n>(term))
    {
        const RealLaneRows<n> c = constantRows<n>(term.coefficient);
        for (int i = 0; i < kRealLaneVectors<n>; ++i) a.v[i] = simd::mul(c.v[i], a.v[i]);
    }
    return a;
}

template <int n, int kSigma, bool kScaled, int... kSteps>
inline void foldSteps(RealLaneRows<n>& acc, const RealLaneRows<n>& x,
                      std::integer_sequence<int, kSteps...>)
{
    (foldStep<n, kSigma, kScaled, kSteps>(acc, x), ...);
}
template <int n, int kSigma, bool kScaled, int... kTerms>
inline void foldTerms(RealLaneRows<n>& acc, const RealLaneRows<n>& x,
                      std::integer_sequence<int, kTerms...>)
{
    (foldTerm<n, kSigma, kScaled, Pick::term, kTerms + 1>(acc, x), ...);
}

template <int n, int kSigma, bool kScaled>
void realFactoredKernel(const float* src, float* dst, float scale)
{
    RealLaneRows<n> x = loadLanes<n>(src);
    if constexpr (kScaled)
    {
        // Forward: s on every sample. Inverse: s on R0 (and R(N/2)), 2 s on every other float.
        const RealLaneVector s = simd::set1<RealLaneVector>(scale);
        const RealLaneVector twiceS = simd::add(s, s);
        constexpr int ends = n % 2 == 0 ? 0x3 : 0x1;
        for (int i = 0; i < kRealLaneVectors<n>; ++i)
        {
            RealLaneVector factor = s;
            if constexpr (kSigma > 0) factor = i == 0 ? simd::blend<ends>(twiceS, s) : twiceS;
            x.v[i] = simd::mul(x.v[i], factor);
        }
    }

    // Stage 1: x_0 of each group (with its sign), then the pairs in ascending order.
    RealLaneRows<n> t = firstTerm<n, kSigma, kScaled, Pick::start, 0>(x);
    foldSteps<n, kSigma, kScaled>(
        t, x, std::make_integer_sequence<int, kFactoredPlan<n, kSigma, kScaled>.stepCount>());

    // Length 9: the twiddles.
    if constexpr (kFactoredPlan<n, kSigma, kScaled>.twiddleCount > 0)
    {
        RealLaneRows<n> turned = firstTerm<n, kSigma, kScaled, Pick::twiddle, 0>(t);
        foldTerm<n, kSigma, kScaled, Pick::twiddle, 1>(turned, t);
        t = turned;
    }

    // Stage 2: the groups' combinations.
    RealLaneRows<n> y = firstTerm<n, kSigma, kScaled, Pick::term, 0>(t);
    foldTerms<n, kSigma, kScaled>(
        y, t, std::make_integer_sequence<int, kFactoredPlan<n, kSigma, kScaled>.termCount - 1>());
    storeRows<n>(dst, y);
}
} // namespace dsp::DSP_LEVEL_NS::fft

DSP_LEVEL_WARNINGS_END
