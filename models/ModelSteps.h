#pragma once

#include "models/AmpProcessor.h"
#include "models/CircuitFrame.h"
#include "models/FilterPair.h"

#include "dsp/Dsp.h"

#include <algorithm>
#include <array>
#include <cstddef>

// Steps the circuit models share around the frame: designing both filters of a pair, a
// knob-governed filter block, and the warm-up on silence.

template <typename Design> void designBoth(FilterPair& pair, Design&& design)
{
    design(*pair[0]);
    design(*pair[1]);
}

// One block of the filter pairs governed by knobs [first, last] on x[0..n): the block fades when
// any of them differs from its designed-for entry in knobs; a fade that starts designs the
// inactive filters by designPair(index) and takes all the governing values as its targets, and
// the designed-for entries take the targets when it ends.
template <std::size_t P, std::size_t K, std::size_t T, typename DesignPair>
void runKnobBlock(const std::array<FilterPair*, P>& pairs, PairFade& fade, int first, int last,
                  const float* knobValues, std::array<float, K>& knobs,
                  std::array<float, T>& targetKnobs, float* x, int n, float** work,
                  DesignPair&& designPair)
{
    bool unchanged = true;
    for (int k = first; k <= last; ++k) unchanged = unchanged && knobValues[k] == knobs[k];
    runFilterPairBlock(
        pairs, fade, unchanged, x, n, work,
        [&](int inactive)
        {
            designPair(inactive);
            for (int k = first; k <= last; ++k) targetKnobs[k] = knobValues[k];
        },
        [&]
        {
            for (int k = first; k <= last; ++k) knobs[k] = targetKnobs[k];
        });
}

// Runs about half a second of silence through a freshly designed model, in blocks of blockSize,
// so that the first real block starts from the valve stages' resting point.
inline void warmUpOnSilence(AmpProcessor& model, double sampleRate, int blockSize, bool highQuality,
                            const float* knobValues, float** work)
{
    if (blockSize <= 0) return;
    const int runs = std::max(1, truncateToInt32(sampleRate * 0.5 / blockSize));
    for (int i = 0; i < runs; ++i)
    {
        DspZero(work[0], blockSize);
        model.process(work[0], sampleRate, blockSize, highQuality, knobValues, work);
    }
}
