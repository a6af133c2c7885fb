// The level-1 small power-of-two path: its candidate (commit, measure, build, release) and its two
// computes. Exists at level 1 only (AVX2 with FMA), where its codelets exist.
//
// Commit declines (100) without touching the descriptor unless every test below holds, in order;
// then it releases whatever was committed before, names itself the committer and either counts
// (size query) or builds. The computes read only the descriptor, the record and the twiddle table,
// and write only the destination and their own stack scratch, so computes on one descriptor may
// run at once on different buffers; every one runs whole on the calling thread (the build never
// raises the thread count the commit loop set to 1).
#include "core/DspLevel.h"

#include "core/AlignUp.h"
#include "core/DspLevelExport.h"
#include "core/ZeroBytes.h"
#include "dft/DftSmallPow2.h"
#include "dft/DoubleSinCos.h"

namespace dsp::DSP_LEVEL_NS
{
const DspDftCandidate DSP_LEVEL_FN(DspDftSmallPow2Candidate){DSP_LEVEL_FN(DspDftCommitSmallPow2),
                                                             DSP_LEVEL_FN(DspDftReleaseSmallPow2)};

namespace
{
constexpr int32_t kSmallPow2Storage = 39;
constexpr int64_t kRecordBytes = sizeof(DspDftSmallPow2Record);

const DspDftDimension& firstDimension(const DspDftDescriptor* d)
{
    return *static_cast<const DspDftDimension*>(d->dims.items);
}
const DspDftBatch& batchOf(const DspDftDescriptor* d)
{
    return *static_cast<const DspDftBatch*>(d->batch.items);
}

// The split row of a length, or null for a length this path does not serve.
const int32_t* splitOf(int64_t length)
{
    for (const auto& row : kDftSmallPow2Splits)
        if (row[0] == length) return row;
    return nullptr;
}

// The eight tests of the commit, in order: complex domain, storage 39, both scales exactly 1.0 (a
// NaN fails), rank 1, unit input and output strides, a length of 128 to 2048.
bool claims(const DspDftDescriptor* d)
{
    if (d->domain != kDftComplex || d->storage != kSmallPow2Storage) return false;
    if (!(d->forwardScale == 1.0) || !(d->backwardScale == 1.0)) return false;
    if (d->dims.count != 1) return false;
    const DspDftDimension& dim = firstDimension(d);
    return dim.inputStride == 1 && dim.outputStride == 1 && splitOf(dim.length) != nullptr;
}

// Carves n bytes from the arena: the block when it is backed, null when it only counts.
void* carve(DspDftArena* arena, int64_t n)
{
    void* block = arena->base ? reinterpret_cast<void*>(arena->cursor) : nullptr;
    arena->cursor += static_cast<uintptr_t>(n);
    return block;
}

int64_t twiddleBytes(const int32_t* split)
{
    return alignUp(dftSmallPow2TwiddleBytes(split[2], split[3]));
}

// Block (g, r) of the table holds, for k1 = 4g + q, cos and sin of -2 pi k1 r / N as c c (lanes
// 2q, 2q + 1) and s -s (lanes 8 + 2q, 9 + 2q). The angle is -2 k1 r / N turns of pi, which is
// exact in single precision for every length served.
void fillTwiddles(float* table, int64_t n, int64_t n1, int64_t n2)
{
    const double inverseN = 1.0 / static_cast<double>(n);
    float* block = table;
    for (int64_t g = 0; g < n1 / 4; ++g)
        for (int64_t r = 1; r < n2; ++r, block += 16)
            for (int64_t q = 0; q < 4; ++q)
            {
                const int64_t k1 = 4 * g + q;
                const double t = (-2.0 * static_cast<double>(k1 * r)) * inverseN;
                const double theta = 3.141592653589793 * static_cast<double>(static_cast<float>(t));
                const auto s = static_cast<float>(DSP_LEVEL_FN(DspSinDouble)(theta));
                const auto c = static_cast<float>(DSP_LEVEL_FN(DspCosDouble)(theta));
                block[2 * q] = block[2 * q + 1] = c;
                block[8 + 2 * q] = s;
                block[9 + 2 * q] = -s;
            }
}

// Clears what a record points to and unpublishes it.
void dropRecord(DspDftDescriptor* d)
{
    auto* record = static_cast<DspDftSmallPow2Record*>(d->record);
    if (!record) return;
    record->columnForward = record->columnInverse = nullptr;
    record->twiddledForward = record->twiddledInverse = nullptr;
    if (record->twiddles) record->twiddles = nullptr;
    d->record = nullptr;
}

// The codelet pair of a length, picked directly by the length.
const DspDftColumnPair& columnPairOf(int64_t n1)
{
    return DSP_LEVEL_FN(DspDftColumnCodelets)[n1 == 8 ? 0 : n1 == 16 ? 1 : n1 == 32 ? 2 : 3];
}
const DspDftTwiddledPair& twiddledPairOf(int64_t n2)
{
    return DSP_LEVEL_FN(DspDftTwiddledCodelets)[n2 == 16 ? 0 : 1];
}
} // namespace

// ---- commit, measure, build, release -----------------------------------------------------------

void DSP_LEVEL_FN(DspDftMeasureSmallPow2)(DspDftDescriptor* d)
{
    DspDftArena* arena = d->alloc->specArena;
    if (void* record = carve(arena, kRecordBytes))
        DSP_LEVEL_FN(DspZeroBytes)(record, static_cast<int32_t>(kRecordBytes));
    arena->cursor += static_cast<uintptr_t>(twiddleBytes(splitOf(firstDimension(d).length)));
}

int32_t DSP_LEVEL_FN(DspDftBuildSmallPow2)(DspDftDescriptor* d)
{
    DspDftArena* arena = d->alloc->specArena;
    auto* record = static_cast<DspDftSmallPow2Record*>(carve(arena, kRecordBytes));
    if (!record) return kDftNoMemory;
    DSP_LEVEL_FN(DspZeroBytes)(record, static_cast<int32_t>(kRecordBytes));
    d->record = record;

    const int32_t* split = splitOf(firstDimension(d).length);
    const DspDftBatch& batch = batchOf(d);
    record->length = firstDimension(d).length;
    record->transformCount = batch.transformCount;
    record->inputDistance = batch.inputDistance;
    record->outputDistance = batch.outputDistance;
    record->passCount = split[1];
    record->n1 = split[2];
    record->n2 = split[3];

    const DspDftColumnPair& column = columnPairOf(record->n1);
    record->columnForward = column.forward, record->columnInverse = column.inverse;
    if (record->n2 >= 2)
    {
        const DspDftTwiddledPair& twiddled = twiddledPairOf(record->n2);
        record->twiddledForward = twiddled.forward, record->twiddledInverse = twiddled.inverse;
    }
    if (record->passCount >= 2)
    {
        auto* table = static_cast<float*>(carve(arena, twiddleBytes(split)));
        if (!table) return kDftNoMemory;
        fillTwiddles(table, record->length, record->n1, record->n2);
        record->twiddles = table;
    }
    return kDftOk;
}

int32_t DSP_LEVEL_FN(DspDftCommitSmallPow2)(const DspDftCandidate*, DspDftDescriptor* d)
{
    if (!claims(d)) return kDftDeclined;
    const DspDftCandidate* self = &DSP_LEVEL_FN(DspDftSmallPow2Candidate);
    if (d->committedBy != self || d->record) d->uncommit(d);
    d->committedBy = self;
    if (d->alloc->mode == kDftSizeQuery)
    {
        DSP_LEVEL_FN(DspDftMeasureSmallPow2)(d);
        return kDftOk;
    }
    if (const int32_t status = DSP_LEVEL_FN(DspDftBuildSmallPow2)(d); status != kDftOk)
    {
        dropRecord(d);
        return status;
    }
    d->computeForward = DSP_LEVEL_FN(DspDftForwardSmallPow2);
    d->computeBackward = DSP_LEVEL_FN(DspDftInverseSmallPow2);
    d->status = kDftCommitted;
    return kDftOk;
}

// The arena owns the record and the table: nothing is freed. committedBy is the caller's to clear.
int32_t DSP_LEVEL_FN(DspDftReleaseSmallPow2)(const DspDftCandidate*, DspDftDescriptor* d)
{
    if (d->committedBy != &DSP_LEVEL_FN(DspDftSmallPow2Candidate)) return kDftFailed;
    d->computeForward = nullptr;
    d->computeBackward = nullptr;
    d->status = kDftUncommitted;
    dropRecord(d);
    return kDftOk;
}

// ---- computes ----------------------------------------------------------------------------------

namespace
{
// One transform: the column pass into the scratch, then the twiddled pass into out.
struct TwoPasses
{
    DspDftColumnFn column;
    DspDftTwiddledFn twiddled;
    const DspDftSmallPow2Record& r;
    float* scratch;

    void operator()(const float* in, float* out) const
    {
        column(in, scratch, 2 * r.n2, r.n2, 2 * r.n1);
        twiddled(scratch, out, r.twiddles, 2 * r.n1, 2 * r.n1, 0, r.n1);
    }
};

// The column pass reads a transform's whole input before the twiddled pass writes its output, so
// in place is safe. Transforms run in order, eight at a time, then the rest.
template <bool Forward>
int32_t computeSmallPow2(const DspDftDescriptor* d, const float* src, float* dst)
{
    const auto& r = *static_cast<const DspDftSmallPow2Record*>(d->record);
    const float* in = src + 2 * d->inputOffset;
    float* out = dst && dst != src ? dst + 2 * d->outputOffset : const_cast<float*>(in);
    if (r.transformCount <= 0) return kDftOk;

    alignas(64) float scratch[2 * kDftSmallPow2ScratchElements];
    const TwoPasses pass{Forward ? r.columnForward : r.columnInverse,
                         Forward ? r.twiddledForward : r.twiddledInverse, r, scratch};
    const int64_t inStep = 2 * r.inputDistance, outStep = 2 * r.outputDistance;
    const auto transform = [&](int64_t t) { pass(in + t * inStep, out + t * outStep); };
    int64_t t = 0;
    for (; t + 8 <= r.transformCount; t += 8)
    {
        transform(t), transform(t + 1), transform(t + 2), transform(t + 3);
        transform(t + 4), transform(t + 5), transform(t + 6), transform(t + 7);
    }
    for (; t < r.transformCount; ++t) transform(t);
    return kDftOk;
}
} // namespace

int32_t DSP_LEVEL_FN(DspDftForwardSmallPow2)(const DspDftDescriptor* d, const float* src,
                                             float* dst, const int64_t*, const void*, uint8_t*)
{
    return computeSmallPow2<true>(d, src, dst);
}

int32_t DSP_LEVEL_FN(DspDftInverseSmallPow2)(const DspDftDescriptor* d, const float* src,
                                             float* dst, const int64_t*, const void*, uint8_t*)
{
    return computeSmallPow2<false>(d, src, dst);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_MAP(DspDftCommitSmallPow2, N, 1, N, N);
DSP_LEVEL_EXPORT_MAP(DspDftReleaseSmallPow2, N, 1, N, N);
DSP_LEVEL_EXPORT_MAP(DspDftForwardSmallPow2, N, 1, N, N);
DSP_LEVEL_EXPORT_MAP(DspDftInverseSmallPow2, N, 1, N, N);
