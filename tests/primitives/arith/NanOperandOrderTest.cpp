// Which NaN an element-wise operation returns when two or three of its operands are NaNs. The
// processor returns the NaN of an instruction's first source, and the compiler may swap the
// operands of an addition or a multiplication or pick another form of a fused multiply-add, so
// without an explicit rule the bits would depend on the code level and on the build (the
// sanitized build's code picks other forms). The rule: the first NaN operand in the operation's
// formula order, made quiet, sign and payload kept, the same bits at every level:
//   srcDst op src (add, subtract, multiply in place): the destination's NaN, then the source's;
//   acc + a * b: a's, then b's, then the accumulator's;
//   src * value, srcDst * value, srcDst + value: the element's NaN, then the constant's;
//   value - src: the constant's, then the element's;
//   value / src and the dividend / divisor arrays: the divisor's NaN, then the dividend's (the
//   quotient is formed as the dividend times the divisor's reciprocal).
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "ArithTestSupport.h"
#include "dsp/Dsp.h"
#include "support/CodeLevels.h"
#include "support/LevelBodies.h"

namespace
{
using namespace arithtest;

constexpr uint32_t kQuietBit = 0x00400000u;

// DspAddInPlace has no public entry point; the test calls the level's body.
using AddInPlaceFn = DspStatus (*)(const float*, float*, int32_t);
const AddInPlaceFn kAddInPlace[vtest::kCodeLevels] = VTEST_LEVEL_BODIES(DspAddInPlace);

// Quiet and signalling NaNs of both signs with assorted payloads (among them the operands that
// once gave level-dependent bits), and one number so that every NaN also meets a non-NaN.
const std::vector<uint32_t> kOperandBits = {
    0x7FC12345u, 0xFFC00077u, 0x7F800005u, 0xFF8EF906u, 0x7FDEDC55u, 0xFF91D3D1u,
    0x7FC7DBA3u, 0x7FA8F723u, 0x7FA1F498u, 0x7FA79A16u, 0xFFFFFFFFu, 0x3FC00000u /* 1.5 */};
// The three-operand table takes fewer: one of each kind and the number.
const std::vector<uint32_t> kTripleBits = {0x7FC12345u, 0xFF8EF906u, 0xFFC00077u,
                                           0x7FA1F498u, 0x7FA79A16u, 0x3FC00000u};

bool isNanBits(uint32_t bits)
{
    return (bits & 0x7FFFFFFFu) > 0x7F800000u;
}

// The first NaN of the operands in rule order, made quiet.
uint32_t firstNanQuieted(std::initializer_list<uint32_t> inRuleOrder)
{
    for (const uint32_t bits : inRuleOrder)
        if (isNanBits(bits)) return bits | kQuietBit;
    ADD_FAILURE() << "no NaN operand";
    return 0;
}

// One operation seen as out[i] = f(x[i], y[i], z[i]); a constant operand is y[0] for every
// element. rule gives the expected bits from the operands.
struct NanOp
{
    const char* name;
    int operands;   // 2 or 3
    bool constantY; // y is a scalar constant
    std::function<DspStatus(const float* x, const float* y, const float* z, float* out, int n,
                            int level)>
        call;
    std::function<uint32_t(uint32_t x, uint32_t y, uint32_t z)> rule;
};

std::vector<NanOp> nanOps()
{
    const auto copyInto = [](const float* from, float* out, int n)
    { std::copy(from, from + n, out); };
    return {
        {"AddInPlace", 2, false,
         [copyInto](const float* x, const float* y, const float*, float* out, int n, int level)
         {
             copyInto(x, out, n);
             return kAddInPlace[level](y, out, n);
         },
         [](uint32_t x, uint32_t y, uint32_t) {
             return firstNanQuieted({x, y});
         }},
        {"SubInPlace", 2, false,
         [copyInto](const float* x, const float* y, const float*, float* out, int n, int)
         {
             copyInto(x, out, n);
             return DspSubInPlace(y, out, n);
         },
         [](uint32_t x, uint32_t y, uint32_t) {
             return firstNanQuieted({x, y});
         }},
        {"MulInPlace", 2, false,
         [copyInto](const float* x, const float* y, const float*, float* out, int n, int)
         {
             copyInto(x, out, n);
             return DspMulInPlace(y, out, n);
         },
         [](uint32_t x, uint32_t y, uint32_t) {
             return firstNanQuieted({x, y});
         }},
        {"AddProduct", 3, false,
         [copyInto](const float* x, const float* y, const float* z, float* out, int n, int)
         {
             copyInto(z, out, n);
             return DspAddProduct(x, y, out, n);
         },
         [](uint32_t x, uint32_t y, uint32_t z) {
             return firstNanQuieted({x, y, z});
         }},
        {"Div", 2, false, // x divisor, y dividend
         [](const float* x, const float* y, const float*, float* out, int n, int)
         { return DspDiv(x, y, out, n); },
         [](uint32_t x, uint32_t y, uint32_t) {
             return firstNanQuieted({x, y});
         }},
        {"MulScalar", 2, true,
         [](const float* x, const float* y, const float*, float* out, int n, int)
         { return DspMulScalar(x, y[0], out, n); },
         [](uint32_t x, uint32_t y, uint32_t) {
             return firstNanQuieted({x, y});
         }},
        {"MulScalarInPlace", 2, true,
         [copyInto](const float* x, const float* y, const float*, float* out, int n, int)
         {
             copyInto(x, out, n);
             return DspMulScalarInPlace(y[0], out, n);
         },
         [](uint32_t x, uint32_t y, uint32_t) {
             return firstNanQuieted({x, y});
         }},
        {"AddScalarInPlace", 2, true,
         [copyInto](const float* x, const float* y, const float*, float* out, int n, int)
         {
             copyInto(x, out, n);
             return DspAddScalarInPlace(y[0], out, n);
         },
         [](uint32_t x, uint32_t y, uint32_t) {
             return firstNanQuieted({x, y});
         }},
        {"SubFromScalar", 2, true,
         [](const float* x, const float* y, const float*, float* out, int n, int)
         { return DspSubFromScalar(x, y[0], out, n); },
         [](uint32_t x, uint32_t y, uint32_t) {
             return firstNanQuieted({y, x});
         }},
        {"ScalarDivInPlace", 2, true, // x divisor, y the dividend
         [copyInto](const float* x, const float* y, const float*, float* out, int n, int)
         {
             copyInto(x, out, n);
             return DspScalarDivInPlace(y[0], out, n);
         },
         [](uint32_t x, uint32_t y, uint32_t) {
             return firstNanQuieted({x, y});
         }},
    };
}

// Operand rows of one call: x, y, z element by element.
struct Rows
{
    std::vector<float> x, y, z;
};

// Every combination of the operand values with at least one NaN; for a constant y, one set of
// rows per constant, x running over every value (several times, so that the rows fill vector
// bodies and tails at every width).
std::vector<Rows> operandRows(const NanOp& op)
{
    std::vector<Rows> calls;
    if (op.constantY)
    {
        for (const uint32_t y : kOperandBits)
        {
            if (!isNanBits(y)) continue;
            Rows rows;
            for (int repeat = 0; repeat < 6; ++repeat)
                for (const uint32_t x : kOperandBits)
                {
                    rows.x.push_back(floatOf(x));
                    rows.y.push_back(floatOf(y));
                    rows.z.push_back(0.0f);
                }
            calls.push_back(rows);
        }
        return calls;
    }
    Rows rows;
    const std::vector<uint32_t>& values = op.operands == 3 ? kTripleBits : kOperandBits;
    const std::vector<uint32_t> third = op.operands == 3 ? values : std::vector<uint32_t>{0u};
    for (const uint32_t x : values)
        for (const uint32_t y : values)
            for (const uint32_t z : third)
            {
                if (!isNanBits(x) && !isNanBits(y) && !isNanBits(z)) continue;
                rows.x.push_back(floatOf(x));
                rows.y.push_back(floatOf(y));
                rows.z.push_back(floatOf(z));
            }
    calls.push_back(rows);
    return calls;
}

class NanOperandOrder : public vtest::CodeLevelTest
{
};

TEST_P(NanOperandOrder, FirstNanInFormulaOrderWinsAtEveryLevel)
{
    for (const NanOp& op : nanOps())
        for (const Rows& rows : operandRows(op))
        {
            const int n = static_cast<int>(rows.x.size());
            std::vector<float> out(n);
            const DspStatus status =
                op.call(rows.x.data(), rows.y.data(), rows.z.data(), out.data(), n, level());
            ASSERT_EQ(status, DspOk) << op.name;
            for (int i = 0; i < n; ++i)
            {
                const uint32_t x = bitsOf(rows.x[i]), y = bitsOf(rows.y[i]), z = bitsOf(rows.z[i]);
                EXPECT_EQ(hexBits(out[i]), hexBits(floatOf(op.rule(x, y, z))))
                    << op.name << " element " << i << " x " << hexBits(rows.x[i]) << " y "
                    << hexBits(rows.y[i]) << (op.operands == 3 ? " z " + hexBits(rows.z[i]) : "");
            }
        }
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(NanOperandOrder);
} // namespace
