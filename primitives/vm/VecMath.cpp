// The vector-math hook and the x87 mask routine, built once for every code level.
#include <atomic>

#include "vm/VecMath.h"
#include "vm/VecMathTestSeam.h"

namespace dsp
{
namespace
{
std::atomic<test::VecMathHookObserver> gHookObserver{nullptr};
}

void DspVecMathHook(int32_t status, int32_t index, const float* src1, const float* src2,
                    float* dst1, float* dst2, int32_t* word) noexcept
{
    // Nothing to do in the library; a test may watch the calls.
    if (const auto observer = gHookObserver.load(std::memory_order_relaxed))
        observer(status, index, src1, src2, dst1, dst2, word);
}

int32_t DspMaskX87Exceptions(uint16_t* saved, uint16_t* scratch) noexcept
{
    constexpr uint16_t kMasks = 0x3F;
    __asm__ volatile("fnstcw %0" : "=m"(*saved) : : "memory");
    if ((*saved & kMasks) == kMasks) return 0;
    *scratch = static_cast<uint16_t>(*saved | kMasks);
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(*scratch) : "memory");
    return 1;
}

namespace test
{
void setVecMathHookObserver(VecMathHookObserver observer)
{
    gHookObserver.store(observer, std::memory_order_relaxed);
}
} // namespace test
} // namespace dsp
