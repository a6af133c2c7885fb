#pragma once

// Descriptor of the level-only amplifier model. It holds nothing: the level-only processor and its
// panel answer entry 0 of ampModelNames ("NoAmp") directly rather than a copy.
struct NoAmp
{
};
