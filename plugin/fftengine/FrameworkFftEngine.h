// The FFT engine that runs juce::dsp::FFT on the primitives library, seen from outside: a switch
// that makes it decline, so that JUCE's own fallback engine can run in the same process (tests
// compare the two, benchmarks time them side by side), and a count of the transforms it built.
//
// JUCE picks an engine when an FFT object is constructed (the engine of the highest priority that
// accepts the order; ours has priority 9, JUCE's fallback -1), so the switch acts on FFT objects,
// and on convolutions, constructed or prepared while it is set; objects built before keep theirs.
#pragma once

namespace fftengine
{
// Sets whether the engine declines every order from now on; returns the previous setting.
bool setDeclines(bool declines) noexcept;

// How many transforms the engine has built in this process so far.
int transformsBuilt() noexcept;

// Makes the engine decline for the lifetime of this object, then restores the previous setting.
class ScopedFallback
{
public:
    ScopedFallback() noexcept : previous(setDeclines(true)) {}
    ~ScopedFallback() { setDeclines(previous); }
    ScopedFallback(const ScopedFallback&) = delete;
    ScopedFallback& operator=(const ScopedFallback&) = delete;

private:
    bool previous;
};
} // namespace fftengine
