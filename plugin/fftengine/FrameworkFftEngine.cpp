// JUCE's dsp module and, beside it, the FFT engine that runs juce::dsp::FFT on the primitives
// library. The engine derives from classes that only the module's source defines, so the two share
// this translation unit; the module's source has to come first in it.
#include <juce_dsp/juce_dsp.cpp>

#include "fftengine/FrameworkFftEngine.h"

#include <atomic>

namespace
{
std::atomic<bool> engineDeclines{false};
std::atomic<int> transformCount{0};
} // namespace

namespace fftengine
{
bool setDeclines(bool declines) noexcept { return engineDeclines.exchange(declines); }

int transformsBuilt() noexcept { return transformCount.load(); }
} // namespace fftengine
