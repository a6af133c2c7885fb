#pragma once

// Result of handing an impulse-response file to a cabinet or to the processor's file store.
// 0 means accepted (or cleared), not that the file is already playing.
enum IrLoadResult : int
{
    irLoadAccepted = 0,    // queued for the convolution, or the path was blank and the file cleared
    irLoadInvalidPath = 1, // not an acceptable absolute path, missing, or a folder
    irLoadTooLarge = 2,    // larger than 2,000,000 bytes
    irLoadUnreadable = 3,  // empty, cannot be opened, or no audio format reads it
    irLoadNoSuchSlot = 4,  // the model has no file slot of that index
};
