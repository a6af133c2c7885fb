/*
 * Turns Brakk knob values and a sample rate into digital filter taps and loads them into filters.
 * For the preamp, tone stack and master, pot() splits each pot into its two parts. Those parts
 * enter the s-polynomial coefficients of an analogue transfer function, where index i holds the
 * s^i coefficient, and bilinearTaps maps them with T = 1/rate. The presence sections skip that
 * step: a row of presenceRows chosen by the knob supplies the denominator, and the taps are
 * written out directly. The design wrappers only hand a taps array to setCoefficients.
 */
#include "models/BrakkDesigns.h"

#include "models/Bilinear.h"
#include "models/CircuitFrame.h"

namespace
{
using A2 = std::array<double, 2>;
using A3 = std::array<double, 3>;
using A4 = std::array<double, 4>;
using A5 = std::array<double, 5>;

// A pot of total resistance `total` at taper value `taper`: the upper and lower parts.
struct Pot
{
    // a is the share at the taper end and b the rest of the total; pot(10000, 0.25) gives a =
    // 2500, b = 7500.
    double a, b;
};

// No limit is applied here: a taper of 1.2 on 2000 gives a = 2400 and b = -400.
Pot pot(double total, float taper)
{
    const double a = total * static_cast<double>(taper);
    return {a, total - a};
}

// One row of the presence tables: section 1 α, β, γ; section 2 α, β, γ; section 3 α.
struct PresenceRow
{
    // In every row γ equals 2β to the printed digits, which is the middle denominator tap 2βT² −
    // 8c₂ of a bilinear-mapped second-order section; α is twice the s coefficient, so it enters
    // the outer taps as αT.
    double alpha1, beta1, gamma1, alpha2, beta2, gamma2, alpha3;
};

// Ten rows, one per tenth of presence travel, with row 0 at the bottom of the knob; across them
// α3, the section-3 pole, rises from 26834 to 44419 and β2 falls from 979558 to 443639.
constexpr PresenceRow presenceRows[10] = {
    {7633.25502, 2188769.586, 4377539.172, 8.565456696, 979558.9572, 1959117.914, 26834.47335},
    {7566.747684, 2237393.463, 4474786.926, 8.500453544, 949168.9196, 1898337.839, 27265.14421},
    {7552.387684, 2308464.53, 4616929.06, 8.418162212, 911000.0654, 1822000.131, 27850.49419},
    {7631.392056, 2402388.626, 4804777.252, 8.316331284, 864288.9419, 1728577.884, 28643.75828},
    {7830.546996, 2511152.402, 5022304.804, 8.194585852, 809301.9316, 1618603.863, 29706.05944},
    {8139.361476, 2619140.169, 5238280.338, 8.055261008, 747713.327, 1495426.654, 31099.39496},
    {8509.723924, 2710276.339, 5420552.678, 7.902403852, 682100.1392, 1364200.278, 32888.01677},
    {8886.871392, 2776369.869, 5552739.738, 7.73698504, 613886.4557, 1227772.911, 35194.00906},
    {9245.962924, 2818334.754, 5636669.508, 7.546060256, 539571.6203, 1079143.241, 38439.53936},
    {9598.597684, 2838721.546, 5677443.092, 7.273264068, 443639.6365, 887279.273, 44419.46917},
};

// Row index 0..9 from a single-precision product; a value that is not a number gives 0.
int rowFrom(float scaled)
{
    // The negated comparison sends NaN, zero and negatives to row 0.
    if (!(scaled > 0.0f)) return 0;
    // Catches 9.0 and above, so a full knob (product 10) and any overshoot, infinity included,
    // land on row 9 and never index past the table.
    if (scaled >= 9.0f) return 9;
    // Truncates toward zero, so 3.7 gives row 3.
    return static_cast<int>(scaled);
}

// The temporary taps array bound to taps lives until the caller's full expression ends, so the
// pointer stays valid for the whole setCoefficients call.
template <typename Taps> void design(DvIIRFilter& filter, const Taps& taps)
{
    filter.setCoefficients(taps.data());
}
} // namespace

// Preamp network of order 4: ra and rb are the two parts of a 10 kΩ pot on the level taper of the
// clamped knob. b[0] = 0 puts a zero at DC. Where the taper is 0, ra = 0 zeroes every numerator
// coefficient, so the section outputs nothing.
std::array<double, 10> brakkPreampTaps(float preamp, double rate)
{
    const auto [ra, rb] = pot(10000.0, levelTaper(clampKnob(preamp)));
    const A5 b{0.0, 0.1 * ra, 2.209e-05 * ra + 3.3e-09 * ra * rb, 7.2897e-13 * ra * rb, 0.0};
    const A5 a{10000.0 + ra, 487.209 + 0.1488209 * ra + 0.10033 * rb + 1.0033e-05 * ra * rb,
               0.0033135 + 2.729344e-05 * ra + 3.8167897e-05 * rb + 8.1200897e-09 * ra * rb,
               3.3135e-11 * ra + 1.093455e-10 * rb + 1.12158352e-12 * ra * rb,
               1.093455e-18 * ra * rb};
    return bilinearTaps(b, a, 1.0 / rate);
}

// Third-order tone stack. Bass goes through the cubic bass taper on a 100 kΩ pot, while middle (2
// kΩ) and treble (25 kΩ) split linearly on the raw knob. Example: bass 1 and middle 0.5 give lb =
// 100000, since the taper is 1.3534 − 0.403 + 0.0496 = 1 at 1, then ma = mb = 1000 and s = 101000.
std::array<double, 8> brakkToneStackTaps(float bass, float middle, float treble, double rate)
{
    // The bass pot and the lower part of the middle pot always appear as their sum s.
    const double lb = 100000.0 * static_cast<double>(brakkBassTaper(clampKnob(bass)));
    const auto [ma, mb] = pot(2000.0, middle);
    const auto [ta, tb] = pot(25000.0, treble);
    const double s = lb + mb;
    // b[0] = 0 again blocks DC; both polynomials stop at s³, which gives the 8 taps of order 3.
    const A4 b{0.0, 4.447 + 0.04447 * ma + 0.02247 * s + 0.00047 * ta,
               6.8244e-05 + 6.8244e-07 * ma + 1.17678e-06 * s + 7.0312e-07 * ta + 2.068e-08 * tb +
                   4.9434e-09 * ma * s + 2.068e-10 * ma * ta + 2.068e-10 * ma * tb +
                   1.034e-10 * s * ta + 1.034e-10 * s * tb,
               7.50684e-12 * s + 7.50684e-14 * ma * s + 7.73432e-14 * s * ta + 2.2748e-15 * s * tb +
                   2.2748e-17 * ma * s * ta + 2.2748e-17 * ma * s * tb};
    const A4 a{100100.0 + ma + s + ta,
               154.243647 + 0.04596647 * ma + 0.02398847 * s + 0.00201047 * ta + 0.00047047 * tb +
                   2.2e-07 * ma * s + 4.4e-07 * ma * ta + 4.7e-09 * ma * tb + 2.2e-07 * s * ta +
                   4.7e-09 * s * tb + 4.7e-09 * ta * tb,
               0.000136556244 + 6.8312244e-07 * ma + 1.766026878e-05 * s + 7.2450312e-07 * ta +
                   7.2450312e-07 * tb + 5.1080634e-09 * ma * s + 2.070068e-10 * ma * ta +
                   2.138312e-10 * ma * tb + 2.729034e-10 * s * ta + 1.105346e-10 * s * tb +
                   7.238e-12 * ta * tb + 4.84e-14 * ma * s * ta + 1.034e-15 * ma * s * tb +
                   2.068e-15 * ma * ta * tb + 1.034e-15 * s * ta * tb,
               1.502118684e-11 * s + 7.51434684e-14 * ma * s + 7.96953432e-14 * s * ta +
                   7.96953432e-14 * s * tb + 2.2770748e-17 * ma * s * ta +
                   2.3521432e-17 * ma * s * tb + 7.9618e-19 * s * ta * tb +
                   2.2748e-22 * ma * s * ta * tb};
    return bilinearTaps(b, a, 1.0 / rate);
}

// Second-order master with numerator 0.1254·ra·s, so it has a zero at DC; at the bottom of the
// taper ra = 0 and the output is 0.
std::array<double, 6> brakkMasterTaps(float master, double rate)
{
    const auto [ra, rb] = pot(10000.0, levelTaper(clampKnob(master)));
    const A3 b{0.0, 0.1254 * ra, 0.0};
    const A3 a{680.0 + ra + rb, 15.1096 + 0.0229 * ra + 0.02222 * rb + 1e-06 * ra * rb,
               1.496e-07 * ra + 2.2e-10 * ra * rb};
    return bilinearTaps(b, a, 1.0 / rate);
}

int brakkPresenceRow(float presence)
{
    // Takes the raw knob: 1.0 gives 10 and row 9, while −0.2 gives row 0.
    return rowFrom(presence * 10.0f);
}

int brakkPresence2Row(float presence)
{
    // The clamp and the 0.000001 offset can put this section one row above the others. At a knob
    // of about 0.2999995, sections 1 and 3 compute 2.999995 and get row 2, while this one computes
    // about 3.000005 and gets row 3.
    return rowFrom((clampKnob(presence) + 0.000001f) * 10.0f);
}

// The presence sections are stored as digital taps in T = 1/rate: section 1 is the bilinear
// transform of (10s² + 735.2941175s + 2205882.352)/(10s² + (α/2)s + β), section 2 of
// (1e-05s² + 3.302544158s + 265169.9297)/(1e-05s² + (α/2)s + β) with its own γ for the middle
// denominator tap, section 3 of (s + 66666.66667)/(s + α).
std::array<double, 6> brakkPresence1Taps(float presence, double rate)
{
    const PresenceRow& row = presenceRows[brakkPresenceRow(presence)];
    const double t = 1.0 / rate;
    const double t2 = t * t;
    // Numerator taps follow the bilinear rule for c₂s² + c₁s + c₀: 4c₂ + 2c₁T + c₀T², 2c₀T² − 8c₂,
    // 4c₂ − 2c₁T + c₀T². With c₂ = 10 and c₁ = 735.2941175 this gives 40 and 1470.588235·t. Only
    // the three denominator taps change with the row.
    return {40.0 + 1470.588235 * t + 2205882.352 * t2,
            4411764.704 * t2 - 80.0,
            40.0 - 1470.588235 * t + 2205882.352 * t2,
            40.0 + row.alpha1 * t + row.beta1 * t2,
            row.gamma1 * t2 - 80.0,
            40.0 - row.alpha1 * t + row.beta1 * t2};
}

std::array<double, 6> brakkPresence2Taps(float presence, double rate)
{
    const PresenceRow& row = presenceRows[brakkPresence2Row(presence)];
    const double t = 1.0 / rate;
    const double t2 = t * t;
    // Same layout as section 1 with c₂ = 1e-05, so the outer constant is 4e-05 and the middle one
    // −8e-05; the row comes from brakkPresence2Row.
    return {4e-05 + 6.605088316 * t + 265169.9297 * t2,
            530339.8594 * t2 - 8e-05,
            4e-05 - 6.605088316 * t + 265169.9297 * t2,
            4e-05 + row.alpha2 * t + row.beta2 * t2,
            row.gamma2 * t2 - 8e-05,
            4e-05 - row.alpha2 * t + row.beta2 * t2};
}

std::array<double, 4> brakkPresence3Taps(float presence, double rate)
{
    const PresenceRow& row = presenceRows[brakkPresenceRow(presence)];
    const double t = 1.0 / rate;
    // First-order rule for (s + c)/(s + α): cT + 2 and cT − 2 on each side, with c = 66666.66667
    // fixed and α taken from the row.
    return {66666.66667 * t + 2.0, 66666.66667 * t - 2.0, row.alpha3 * t + 2.0,
            row.alpha3 * t - 2.0};
}

// Fixed filters: first-order high-passes (input 2.61 Hz with gain 0.494; coupling 0.159 Hz,
// 1.59 Hz and 4.98 Hz with gain 6.50), a 30.6 kHz low-pass with DC gain 0.764, a shelf rising from
// 1 to 4.9 between 2.17 and 10.6 kHz, and third-order band-shaping filters with a zero at DC.
std::array<double, 4> brakkInFilter1Taps(double rate)
{
    // 0.0301462 s / (1 + 0.061 s): corner 1/(2π·0.061) ≈ 2.61 Hz, top gain 0.0301462/0.061 ≈
    // 0.494.
    return bilinearTaps(A2{0.0, 0.0301462}, A2{1.0, 0.061}, 1.0 / rate);
}

std::array<double, 8> brakkInFilter2Taps(double rate)
{
    // b[3] = 0 while a[3] is not, so the response falls off at high frequency as well as at DC.
    return bilinearTaps(A4{0.0, 0.015, 2.7495e-05, 0.0},
                        A4{1.0, 0.067866, 5.1234489e-05, 7.25868e-10}, 1.0 / rate);
}

std::array<double, 4> brakkStageFilter1Taps(double rate)
{
    // s/(1 + s) gives a corner at 1/(2π) ≈ 0.159 Hz with gain 1.
    return bilinearTaps(A2{0.0, 1.0}, A2{1.0, 1.0}, 1.0 / rate);
}

std::array<double, 8> brakkStageFilter2Taps(double rate)
{
    return bilinearTaps(A4{0.0, 0.01034, 2.284106e-06, 0.0},
                        A4{1.0, 0.0225003, 3.86125586e-06, 3.417022576e-11}, 1.0 / rate);
}

std::array<double, 4> brakkStageFilter4Taps(double rate)
{
    return bilinearTaps(A2{0.0, 0.1}, A2{1.0, 0.1}, 1.0 / rate);
}

std::array<double, 4> brakkStageFilter5Taps(double rate)
{
    return bilinearTaps(A2{0.0, 0.20767608}, A2{1.0, 0.03196}, 1.0 / rate);
}

std::array<double, 4> brakkStageFilter6Taps(double rate)
{
    // 220000/(288000 + 1.496 s): DC gain 220000/288000 ≈ 0.764, pole at 288000/1.496 rad/s ≈ 30.6
    // kHz; unlike the other stage filters it passes DC.
    return bilinearTaps(A2{220000.0, 0.0}, A2{288000.0, 1.496}, 1.0 / rate);
}

std::array<double, 8> brakkOutFilter1Taps(double rate)
{
    // b[3] equals a[3], so the gain tends to 1 at high frequency, while b[0] = 0 blocks DC.
    return bilinearTaps(A4{0.0, 1.15329258e20, 5.35941846e17, 5.228259696e14},
                        A4{6.0015654e21, 1.173297798e20, 6.565018248e16, 5.228259696e14},
                        1.0 / rate);
}

std::array<double, 4> brakkOutFilter2Taps(double rate)
{
    // (1 + 7.35e-05 s)/(1 + 1.5e-05 s): the ratio 7.35e-05/1.5e-05 = 4.9 is the top of the shelf.
    return bilinearTaps(A2{1.0, 7.35e-05}, A2{1.0, 1.5e-05}, 1.0 / rate);
}

// The wrappers take the rate before the knobs and pass each knob unchanged, so clamping and tapers
// happen only inside the taps functions.
void designBrakkPreamp(DvIIRFilter& filter, double rate, float preamp)
{
    design(filter, brakkPreampTaps(preamp, rate));
}

void designBrakkToneStack(DvIIRFilter& filter, double rate, float bass, float middle, float treble)
{
    design(filter, brakkToneStackTaps(bass, middle, treble, rate));
}

void designBrakkMaster(DvIIRFilter& filter, double rate, float master)
{
    design(filter, brakkMasterTaps(master, rate));
}

void designBrakkPresence1(DvIIRFilter& filter, double rate, float presence)
{
    design(filter, brakkPresence1Taps(presence, rate));
}

void designBrakkPresence2(DvIIRFilter& filter, double rate, float presence)
{
    design(filter, brakkPresence2Taps(presence, rate));
}

void designBrakkPresence3(DvIIRFilter& filter, double rate, float presence)
{
    design(filter, brakkPresence3Taps(presence, rate));
}

void designBrakkStageFilter2(DvIIRFilter& filter, double rate)
{
    design(filter, brakkStageFilter2Taps(rate));
}

void designBrakkOutFilter1(DvIIRFilter& filter, double rate)
{
    design(filter, brakkOutFilter1Taps(rate));
}
