// Level and value thresholds, symmetric clips and magnitude floors (level 0) against scalar models
// of their rules: per family one table of kernels over element types, directions and modes, run
// on elements below, at and above the levels, NaN and both zeros, at destination offsets 0-15 and
// lengths 1-40; in place gives the bits of out of place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/DspLevelExport.h"
#include "support/GuardedBuffer.h"

using F = float;
using D = double;
DSP_LEVEL_IMPORT(DspThresholdInPlaceKernel, void(const F*, F*, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspThresholdKernel, void(const F*, const F*, F*, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspThresholdDoubleInPlaceKernel, void(const D*, D*, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspThresholdDoubleKernel, void(const D*, const D*, D*, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspThreshold16sKernel, void(int16_t, const int16_t*, int16_t*, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspThresholdLt32sInPlaceKernel, void(int32_t*, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspThresholdLt32sKernel, void(const int32_t*, int32_t*, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspThresholdGt32sInPlaceKernel, void(int32_t*, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspThresholdGt32sKernel, void(const int32_t*, int32_t*, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspThresholdLtValKernel, void(const F*, F*, int32_t, const F*, const F*));
DSP_LEVEL_IMPORT(DspThresholdGtValKernel, void(const F*, F*, int32_t, const F*, const F*));
DSP_LEVEL_IMPORT(DspThresholdLtValDoubleKernel, void(const D*, D*, int32_t, const D*, const D*));
DSP_LEVEL_IMPORT(DspThresholdGtValDoubleKernel, void(const D*, D*, int32_t, const D*, const D*));
DSP_LEVEL_IMPORT(DspThresholdLtValDoubleInPlaceKernel, void(D*, int32_t, const D*, const D*));
DSP_LEVEL_IMPORT(DspThresholdGtValDoubleInPlaceKernel, void(D*, int32_t, const D*, const D*));
DSP_LEVEL_IMPORT(DspThresholdLtVal16sKernel,
                 void(const int16_t*, int16_t*, int32_t, int16_t, int16_t));
DSP_LEVEL_IMPORT(DspThresholdGtVal16sKernel,
                 void(const int16_t*, int16_t*, int32_t, int16_t, int16_t));
DSP_LEVEL_IMPORT(DspThresholdLtValGtValInPlaceKernel,
                 void(F*, int32_t, const F*, const F*, const F*, const F*));
DSP_LEVEL_IMPORT(DspThresholdLtValGtValKernel,
                 void(const F*, F*, int32_t, const F*, const F*, const F*, const F*));
DSP_LEVEL_IMPORT(DspThresholdLtValGtValDoubleInPlaceKernel,
                 void(D*, int32_t, const D*, const D*, const D*, const D*));
DSP_LEVEL_IMPORT(DspThresholdLtValGtValDoubleKernel,
                 void(const D*, D*, int32_t, const D*, const D*, const D*, const D*));
DSP_LEVEL_IMPORT(DspThresholdLtValGtVal16sInPlaceKernel,
                 void(int16_t*, int32_t, int16_t, int16_t, int16_t, int16_t));
DSP_LEVEL_IMPORT(DspThresholdLtValGtVal16sKernel,
                 void(const int16_t*, int16_t*, int32_t, int16_t, int16_t, int16_t, int16_t));
DSP_LEVEL_IMPORT(DspThresholdLtValGtVal32sInPlaceKernel,
                 void(int32_t*, int32_t, int32_t, int32_t, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspThresholdLtValGtVal32sKernel,
                 void(const int32_t*, int32_t*, int32_t, int32_t, int32_t, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspClipSymmetricDoubleKernel, void(const D*, D*, int32_t, const D*));
DSP_LEVEL_IMPORT(DspClipSymmetric16sKernel, void(const int16_t*, int16_t*, int32_t, int16_t));
DSP_LEVEL_IMPORT(DspClipSymmetric16uKernel, void(const uint16_t*, uint16_t*, int32_t, uint16_t));
DSP_LEVEL_IMPORT(DspClipSymmetric32sKernel, void(const int32_t*, int32_t*, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspThresholdLtAbsKernel, void(const F*, F*, int32_t, const F*));
DSP_LEVEL_IMPORT(DspThresholdLtAbsDoubleKernel, void(const D*, D*, int32_t, const D*));
DSP_LEVEL_IMPORT(DspThresholdLtAbs32sKernel, void(const int32_t*, int32_t*, int32_t, int32_t));

// Every test here calls the level-0 body of a kernel.
#define KERNEL(name) DSP_LEVEL_COPY(name, 0)

namespace
{
template <typename E> using OutOfPlace = std::function<void(const E*, E*, int32_t)>;
template <typename E> using InPlace = std::function<void(E*, int32_t)>;

// One kernel with its mode or levels bound, the model of its rule, and its in-place form if any
// (otherwise out of place on one buffer).
template <typename E> struct Case
{
    // Printed in failure messages.
    std::string name;
    OutOfPlace<E> run;
    // The expected output for one input element.
    std::function<E(E)> model;
    // Left null when a kernel has no in-place form; runTable then calls run with the same buffer
    // as source and destination.
    InPlace<E> inPlace = nullptr;
};

// Byte comparison: a NaN equals a NaN with the same payload, and +0.0 differs from -0.0.
template <typename E> bool sameBits(E a, E b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Bytewise OR of the two representations, used for crossed value levels. For int16 values 1 and 2
// it gives 3.
template <typename E> E orBits(E a, E b)
{
    unsigned char x[sizeof(E)], y[sizeof(E)];
    std::memcpy(x, &a, sizeof a);
    std::memcpy(y, &b, sizeof b);
    for (size_t i = 0; i < sizeof(E); ++i) x[i] |= y[i];
    E r;
    std::memcpy(&r, x, sizeof r);
    return r;
}

template <typename E> std::vector<E> specialValues()
{
    // Floating-point types get values around the levels used below, both zeros, both infinities,
    // huge magnitudes and a quiet NaN (17 values).
    if constexpr (std::is_floating_point_v<E>)
    {
        const E inf = std::numeric_limits<E>::infinity();
        return {E(-1e30),
                -7,
                -5,
                -2.5,
                -1,
                E(-0.5),
                E(-0.0),
                0,
                E(0.5),
                1,
                E(2.5),
                5,
                7,
                1e30,
                -inf,
                inf,
                std::numeric_limits<E>::quiet_NaN()};
    }
    else if constexpr (std::is_same_v<E, uint16_t>)
        return {0, 1, 5, 10, 999, 1000, 1001, 30000, 32768, 64536, 64537, 65000, 65535};
    else
        return {std::numeric_limits<E>::min(), -300, -100, -7, -5, -3, -1, 0, 1, 3, 5, 7, 100, 300,
                std::numeric_limits<E>::max()};
}

// Each case runs at 16 source offsets with the destination at 15 - offset, so source and
// destination alignments differ. Lengths run 1 to 40. Every output must match the model, in-place
// bits must match out-of-place bits, and all guards must stay intact.
template <typename E> void runTable(const std::vector<Case<E>>& cases)
{
    const std::vector<E> values = specialValues<E>();
    for (const Case<E>& c : cases)
        for (int offset = 0; offset < 16; ++offset)
            for (int len = 1; len <= 40; ++len)
            {
                vtest::GuardedBuffer<E> src(len, offset), dst(len, 15 - offset), same(len, offset);
                for (int i = 0; i < len; ++i)
                {
                    // Element i takes value (7i + len) mod size. 7 shares no factor with 13, 15 or
                    // 17, so any length at least the list size visits every value, e.g. all 17
                    // float values at length 40.
                    const E x = values[(i * 7 + len) % values.size()];
                    std::memcpy(src.data() + i, &x, sizeof x);
                    std::memcpy(same.data() + i, &x, sizeof x);
                }
                // The out-of-place result goes to dst, and the in-place result to same, which
                // started with the same elements.
                c.run(src.data(), dst.data(), len);
                if (c.inPlace)
                    c.inPlace(same.data(), len);
                else
                    c.run(same.data(), same.data(), len);
                for (int i = 0; i < len; ++i)
                {
                    E x, got, inPlace;
                    std::memcpy(&x, src.data() + i, sizeof x);
                    std::memcpy(&got, dst.data() + i, sizeof got);
                    std::memcpy(&inPlace, same.data() + i, sizeof inPlace);
                    // The unary plus promotes 16-bit elements so they print as numbers.
                    ASSERT_TRUE(sameBits(got, c.model(x)))
                        << c.name << ": " << +x << " gave " << +got << ", offset " << offset
                        << ", len " << len << ", element " << i;
                    ASSERT_TRUE(sameBits(inPlace, got)) << c.name << " in place, element " << i;
                }
                ASSERT_TRUE(src.guardsIntact() && dst.guardsIntact() && same.guardsIntact())
                    << c.name;
            }
}

// Level rules: GT keeps x below the level, LT above; the rest (NaN too) becomes the level.
template <typename E> std::function<E(E)> levelModel(E level, bool gt)
{
    // Elements equal to the level are replaced by the level, so with level 0.0 a -0.0 input
    // becomes +0.0. NaN fails both comparisons, so it becomes the level too.
    return [=](E x) { return gt ? (x < level ? x : level) : (level < x ? x : level); };
}

// Value rules: LT replaces unless level <= x, GT where level < x; both: OR of the values.
template <typename E>
std::function<E(E)> valueModel(bool hasLt, E levelLT, E valueLT, bool hasGt, E levelGT, E valueGT)
{
    // Written with !(levelLT <= x) so NaN counts as low. NaN is never above levelGT.
    return [=](E x)
    {
        const bool low = hasLt && !(levelLT <= x);
        const bool up = hasGt && levelGT < x;
        // Both hold only for crossed levels, where levelGT < x < levelLT; e.g. levels (5, -1) make
        // 0 both low and high.
        if (low && up) return orBits(valueLT, valueGT);
        return low ? valueLT : up ? valueGT : x;
    };
}

template <typename E> std::string named(const char* kernel, double a, double b = 0)
{
    // std::to_string prints both arguments as doubles, so integer levels show with decimals.
    return std::string(kernel) + "(" + std::to_string(a) + ", " + std::to_string(b) + ")";
}
} // namespace

TEST(LevelThresholdKernels, FollowTheLevelRuleForEveryTypeModeAndPlace)
{
    std::vector<Case<float>> floats;
    std::vector<Case<double>> doubles;
    // Mode -1 and mode 2 check how the kernels read values other than 0 and 1.
    for (float level : {1.0f, -2.5f, 0.0f, 5.0f})
        for (int mode : {0, 1, 2, -1})
        {
            // float: 1 is GT, every other mode LT.
            floats.push_back({named<float>("float", level, mode),
                              [=](const F* s, F* d, int32_t n) {
                                  // The float kernel treats only mode 1 as GT; the other modes
                                  // here, 0, 2 and -1, are LT.
                                  KERNEL(DspThresholdKernel)(&level, s, d, n, mode);
                              },
                              levelModel<float>(level, mode == 1),
                              [=](F* sd, int32_t n) {
                                  KERNEL(DspThresholdInPlaceKernel)(&level, sd, n, mode);
                              }});
            const double l = level;
            doubles.push_back({named<double>("double", l, mode),
                               [=](const D* s, D* d, int32_t n) {
                                   KERNEL(DspThresholdDoubleKernel)(&l, s, d, n, mode);
                               },
                               levelModel<double>(l, mode != 0),
                               [=](D* sd, int32_t n) {
                                   KERNEL(DspThresholdDoubleInPlaceKernel)(&l, sd, n, mode);
                               }});
        }
    runTable(floats);
    runTable(doubles);

    std::vector<Case<int16_t>> shorts;
    // The 16-bit kernel also treats any non-zero mode as GT. It has no in-place form here, so
    // runTable runs it on one buffer for the in-place check. The type limits as levels make one
    // rule keep every element but the limit itself.
    for (int16_t level : {int16_t(5), int16_t(0), int16_t(-32768), int16_t(32767)})
        for (int mode : {0, 1, 2})
            shorts.push_back({named<int16_t>("16s", level, mode),
                              [=](const int16_t* s, int16_t* d, int32_t n) {
                                  KERNEL(DspThreshold16sKernel)(level, s, d, n, mode);
                              },
                              levelModel<int16_t>(level, mode != 0)});
    runTable(shorts);

    std::vector<Case<int32_t>> ints;
    // LT and GT are separate 32-bit kernels taking the level by value. INT32_MIN as the level
    // makes LT keep everything above it and GT replace everything not below it.
    for (int32_t level : {5, 0, -3, INT32_MIN})
    {
        ints.push_back({named<int32_t>("32s LT", level),
                        [=](const int32_t* s, int32_t* d, int32_t n) {
                            KERNEL(DspThresholdLt32sKernel)(s, d, n, level);
                        },
                        levelModel<int32_t>(level, false),
                        [=](int32_t* sd, int32_t n) {
                            KERNEL(DspThresholdLt32sInPlaceKernel)(sd, n, level);
                        }});
        ints.push_back({named<int32_t>("32s GT", level),
                        [=](const int32_t* s, int32_t* d, int32_t n) {
                            KERNEL(DspThresholdGt32sKernel)(s, d, n, level);
                        },
                        levelModel<int32_t>(level, true),
                        [=](int32_t* sd, int32_t n) {
                            KERNEL(DspThresholdGt32sInPlaceKernel)(sd, n, level);
                        }});
    }
    runTable(ints);
}

TEST(ValueThresholdKernels, FollowTheValueRuleForEveryTypeAndPlace)
{
    // (levelLT, levelGT): ordered, equal, and crossed so that both masks hold in between.
    const double levels[][2] = {{-2.5, 5}, {1, 1}, {5, -1}, {0, 0}};
    // Distinct replacement values, so the OR of crossed levels (3) differs from either one.
    const double valueLT = 1, valueGT = 2;
    std::vector<Case<float>> floats;
    std::vector<Case<double>> doubles;
    for (const auto& lv : levels)
    {
        // The float LT and GT kernels have no in-place form; the combined one does.
        const F lo = F(lv[0]), hi = F(lv[1]), vlo = F(valueLT), vhi = F(valueGT);
        floats.push_back({named<F>("float LT", lo),
                          [=](const F* s, F* d, int32_t n) {
                              KERNEL(DspThresholdLtValKernel)(s, d, n, &lo, &vlo);
                          },
                          valueModel<F>(true, lo, vlo, false, 0, 0)});
        floats.push_back({named<F>("float GT", hi),
                          [=](const F* s, F* d, int32_t n) {
                              KERNEL(DspThresholdGtValKernel)(s, d, n, &hi, &vhi);
                          },
                          valueModel<F>(false, 0, 0, true, hi, vhi)});
        floats.push_back({named<F>("float LT GT", lo, hi),
                          [=](const F* s, F* d, int32_t n) {
                              KERNEL(DspThresholdLtValGtValKernel)(s, d, n, &lo, &vlo, &hi, &vhi);
                          },
                          valueModel<F>(true, lo, vlo, true, hi, vhi),
                          [=](F* sd, int32_t n) {
                              KERNEL(DspThresholdLtValGtValInPlaceKernel)
                              (sd, n, &lo, &vlo, &hi, &vhi);
                          }});
        // Each double kernel has an in-place form, so all three run in place as well.
        const D dlo = lv[0], dhi = lv[1], dvlo = valueLT, dvhi = valueGT;
        doubles.push_back({named<D>("double LT", dlo),
                           [=](const D* s, D* d, int32_t n) {
                               KERNEL(DspThresholdLtValDoubleKernel)(s, d, n, &dlo, &dvlo);
                           },
                           valueModel<D>(true, dlo, dvlo, false, 0, 0),
                           [=](D* sd, int32_t n) {
                               KERNEL(DspThresholdLtValDoubleInPlaceKernel)(sd, n, &dlo, &dvlo);
                           }});
        doubles.push_back({named<D>("double GT", dhi),
                           [=](const D* s, D* d, int32_t n) {
                               KERNEL(DspThresholdGtValDoubleKernel)(s, d, n, &dhi, &dvhi);
                           },
                           valueModel<D>(false, 0, 0, true, dhi, dvhi),
                           [=](D* sd, int32_t n) {
                               KERNEL(DspThresholdGtValDoubleInPlaceKernel)(sd, n, &dhi, &dvhi);
                           }});
        doubles.push_back(
            {named<D>("double LT GT", dlo, dhi),
             [=](const D* s, D* d, int32_t n) {
                 KERNEL(DspThresholdLtValGtValDoubleKernel)(s, d, n, &dlo, &dvlo, &dhi, &dvhi);
             },
             valueModel<D>(true, dlo, dvlo, true, dhi, dvhi),
             [=](D* sd, int32_t n) {
                 KERNEL(DspThresholdLtValGtValDoubleInPlaceKernel)(sd, n, &dlo, &dvlo, &dhi, &dvhi);
             }});
    }
    runTable(floats);
    runTable(doubles);

    // In the last pair, the 16-bit limits as levels mean LT replaces nothing and GT replaces
    // nothing.
    const int32_t intLevels[][2] = {{-3, 5}, {1, 1}, {5, -1}, {-32768, 32767}};
    std::vector<Case<int16_t>> shorts;
    std::vector<Case<int32_t>> ints;
    for (const auto& lv : intLevels)
    {
        const int16_t lo = int16_t(lv[0]), hi = int16_t(lv[1]), vlo = 1, vhi = 2;
        shorts.push_back({named<int16_t>("16s LT", lo),
                          [=](const int16_t* s, int16_t* d, int32_t n) {
                              KERNEL(DspThresholdLtVal16sKernel)(s, d, n, lo, vlo);
                          },
                          valueModel<int16_t>(true, lo, vlo, false, 0, 0)});
        shorts.push_back({named<int16_t>("16s GT", hi),
                          [=](const int16_t* s, int16_t* d, int32_t n) {
                              KERNEL(DspThresholdGtVal16sKernel)(s, d, n, hi, vhi);
                          },
                          valueModel<int16_t>(false, 0, 0, true, hi, vhi)});
        shorts.push_back({named<int16_t>("16s LT GT", lo, hi),
                          [=](const int16_t* s, int16_t* d, int32_t n) {
                              KERNEL(DspThresholdLtValGtVal16sKernel)(s, d, n, lo, vlo, hi, vhi);
                          },
                          valueModel<int16_t>(true, lo, vlo, true, hi, vhi),
                          [=](int16_t* sd, int32_t n) {
                              KERNEL(DspThresholdLtValGtVal16sInPlaceKernel)
                              (sd, n, lo, vlo, hi, vhi);
                          }});
        const int32_t ilo = lv[0], ihi = lv[1], ivlo = 1, ivhi = 2;
        // The 32-bit type is tested only through its combined LT and GT kernel.
        ints.push_back({named<int32_t>("32s LT GT", ilo, ihi),
                        [=](const int32_t* s, int32_t* d, int32_t n) {
                            KERNEL(DspThresholdLtValGtVal32sKernel)(s, d, n, ilo, ivlo, ihi, ivhi);
                        },
                        valueModel<int32_t>(true, ilo, ivlo, true, ihi, ivhi),
                        [=](int32_t* sd, int32_t n) {
                            KERNEL(DspThresholdLtValGtVal32sInPlaceKernel)
                            (sd, n, ilo, ivlo, ihi, ivhi);
                        }});
    }
    runTable(shorts);
    runTable(ints);
}

TEST(ValueThresholdKernels, CrossedLevelsGiveTheOrOfTheValues)
{
    const int16_t src[3] = {0, -10, 10};
    int16_t dst[3];
    // Arguments are levelLT 5, valueLT 1, levelGT -5, valueGT 2. 0 lies below 5 and above -5, so
    // it gets 1 | 2 = 3. -10 is only below 5 and gets 1. 10 is only above -5 and gets 2.
    KERNEL(DspThresholdLtValGtVal16sKernel)(src, dst, 3, 5, 1, -5, 2);
    EXPECT_EQ(dst[0], 3);
    EXPECT_EQ(dst[1], 1);
    EXPECT_EQ(dst[2], 2);
}

TEST(ClipAndFloorKernels, FollowTheirRulesForEveryType)
{
    std::vector<Case<double>> doubles;
    for (double level : {1.0, 5.0, 0.0})
    {
        doubles.push_back({named<D>("double clip", level),
                           [=](const D* s, D* d, int32_t n) {
                               KERNEL(DspClipSymmetricDoubleKernel)(s, d, n, &level);
                           },
                           [=](D x)
                           {
                               // NaN fails x < level, so it becomes the level. With level 0, a
                               // -0.0 input ends as 0.0 - 0 = +0.0.
                               const D y = x < level ? x : level;
                               return (0.0 - level) < y ? y : 0.0 - level;
                           }});
        doubles.push_back({named<D>("double floor", level),
                           [=](const D* s, D* d, int32_t n) {
                               KERNEL(DspThresholdLtAbsDoubleKernel)(s, d, n, &level);
                           },
                           [=](D x)
                           {
                               // The magnitude is raised to at least the level, and x's sign is
                               // kept. NaN becomes the level with NaN's sign bit, and -0.0 with
                               // level 1 becomes -1.
                               const D m = std::fabs(x);
                               return std::copysign(level < m ? m : level, x);
                           }});
    }
    runTable(doubles);

    std::vector<Case<float>> floats;
    for (float level : {1.0f, 5.0f, 0.0f})
        floats.push_back({named<F>("float floor", level),
                          [=](const F* s, F* d, int32_t n) {
                              KERNEL(DspThresholdLtAbsKernel)(s, d, n, &level);
                          },
                          [=](F x)
                          {
                              const F m = std::fabs(x);
                              return std::copysign(level < m ? m : level, x);
                          }});
    runTable(floats);

    std::vector<Case<int16_t>> shorts;
    for (int16_t level : {int16_t(100), int16_t(0), int16_t(5)})
        shorts.push_back({named<int16_t>("16s clip", level),
                          [=](const int16_t* s, int16_t* d, int32_t n) {
                              KERNEL(DspClipSymmetric16sKernel)(s, d, n, level);
                          },
                          [=](int16_t x)
                          { return std::max<int16_t>(std::min(x, level), int16_t(-level)); }});
    runTable(shorts);

    std::vector<Case<uint16_t>> ushorts;
    for (uint16_t level :
         {uint16_t(1000), uint16_t(1), uint16_t(0), uint16_t(32768), uint16_t(40000)})
        ushorts.push_back({named<uint16_t>("16u clip", level),
                           [=](const uint16_t* s, uint16_t* d, int32_t n) {
                               KERNEL(DspClipSymmetric16uKernel)(s, d, n, level);
                           },
                           [=](uint16_t x)
                           {
                               // Bounds run from level up to 65536 - level, or 65535 for level 0.
                               // Level 1000 gives [1000, 64536]. Level 32768 makes every output
                               // 32768. Level 40000 puts the lower bound above the upper, so every
                               // output is 25536.
                               const int upper = level == 0 ? 65535 : 65536 - level;
                               return uint16_t(std::min<int>(std::max<int>(x, level), upper));
                           }});
    runTable(ushorts);

    std::vector<Case<int32_t>> ints;
    for (int32_t level : {5, 0, 1})
    {
        ints.push_back({named<int32_t>("32s clip", level),
                        [=](const int32_t* s, int32_t* d, int32_t n) {
                            KERNEL(DspClipSymmetric32sKernel)(s, d, n, level);
                        },
                        [=](int32_t x) { return std::max(std::min(x, level), -level); }});
        ints.push_back({named<int32_t>("32s floor", level),
                        [=](const int32_t* s, int32_t* d, int32_t n) {
                            KERNEL(DspThresholdLtAbs32sKernel)(s, d, n, level);
                        },
                        [=](int32_t x)
                        { return x >= 0 ? std::max(x, level) : std::min(x, -level); }});
    }
    runTable(ints);
}

TEST(ClipAndFloorKernels, DocumentedValues)
{
    const uint16_t u[3] = {10, 65000, 30000};
    uint16_t uo[3];
    // 10 rises to the lower bound 1000, 65000 falls to the upper bound 65536 - 1000, and 30000
    // lies between.
    KERNEL(DspClipSymmetric16uKernel)(u, uo, 3, 1000);
    EXPECT_EQ(uo[0], 1000);
    EXPECT_EQ(uo[1], 64536);
    EXPECT_EQ(uo[2], 30000);

    const float f[6] = {0.5f, -0.5f, 2.0f, -3.0f, 0.0f, -0.0f};
    float fo[6];
    const float one = 1.0f;
    // Magnitudes below 1 become 1 with the input's sign, so both zeros become ±1 by their sign
    // bit. 2 and -3 already reach the level.
    KERNEL(DspThresholdLtAbsKernel)(f, fo, 6, &one);
    const float expected[6] = {1, -1, 2, -3, 1, -1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(fo[i], expected[i]) << i;

    // Level 0 leaves every element, negative zero and negatives included.
    const float zero = 0.0f;
    KERNEL(DspThresholdLtAbsKernel)(f, fo, 6, &zero);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(sameBits(fo[i], f[i])) << i;
}
