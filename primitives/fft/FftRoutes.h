// The routes of the level-0 public FFT: for each kind (complex, real) and order, how the transform
// runs. One table row per route; the size queries, the initialisations and the transforms all
// read it, so they cannot disagree about an order. Adding a route is one row here plus the code it
// names.
//
// A real transform of order 5 and above runs the complex transform of half its length (order - 1)
// between a split and a merge pass; its row names the route of that half-length transform.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dsp
{
enum class FftKind : int8_t
{
    Complex,
    Real,
};

// How the complex transform at the heart of a route runs (for a real route: the half-length one).
enum class FftCore : int8_t
{
    RealKernel, // a straight-line real kernel does the whole real transform
    Kernel,     // a straight-line complex kernel
    Medium,     // the medium transform over a bit-reverse table and radix twiddles
    LargeOrder, // the large-order plan (fft/FftLargeOrderSplit.h)
};

struct FftRoute
{
    int32_t firstOrder, lastOrder;
    FftCore core;
};

constexpr FftRoute kFftComplexRoutes[] = {
    {0, 5, FftCore::Kernel},
    {6, 17, FftCore::Medium},
    {18, 28, FftCore::LargeOrder},
};
constexpr FftRoute kFftRealRoutes[] = {
    {0, 4, FftCore::RealKernel},
    {5, 6, FftCore::Kernel},
    {7, 18, FftCore::Medium},
    {19, 29, FftCore::LargeOrder},
};

template <size_t kRows> constexpr bool fftRoutesCoverFromZero(const FftRoute (&rows)[kRows])
{
    int32_t next = 0;
    for (const FftRoute& row : rows)
    {
        if (row.firstOrder != next || row.lastOrder < row.firstOrder) return false;
        next = row.lastOrder + 1;
    }
    return true;
}
static_assert(fftRoutesCoverFromZero(kFftComplexRoutes),
              "every complex order in one row, from 0 up");
static_assert(fftRoutesCoverFromZero(kFftRealRoutes), "every real order in one row, from 0 up");

constexpr const FftRoute* fftRoutesOf(FftKind kind)
{
    return kind == FftKind::Complex ? kFftComplexRoutes : kFftRealRoutes;
}
constexpr int32_t fftRouteCount(FftKind kind)
{
    return kind == FftKind::Complex
               ? static_cast<int32_t>(sizeof(kFftComplexRoutes) / sizeof(kFftComplexRoutes[0]))
               : static_cast<int32_t>(sizeof(kFftRealRoutes) / sizeof(kFftRealRoutes[0]));
}

// The largest order with a route: 28 complex, 29 real.
constexpr int32_t fftMaxOrder(FftKind kind)
{
    return fftRoutesOf(kind)[fftRouteCount(kind) - 1].lastOrder;
}

// The row of each order, so that a transform finds its route by one load, not by a search.
constexpr int32_t kFftRouteOrders = 32;
struct FftRouteRows
{
    int8_t ofOrder[kFftRouteOrders]; // -1 past the table
};

template <size_t kRows> constexpr FftRouteRows fftRouteRows(const FftRoute (&rows)[kRows])
{
    FftRouteRows index{};
    for (int8_t& row : index.ofOrder) row = -1;
    for (size_t i = 0; i < kRows; ++i)
        for (int32_t order = rows[i].firstOrder; order <= rows[i].lastOrder; ++order)
            index.ofOrder[order] = static_cast<int8_t>(i);
    return index;
}
static_assert(kFftComplexRoutes[fftRouteCount(FftKind::Complex) - 1].lastOrder < kFftRouteOrders &&
              kFftRealRoutes[fftRouteCount(FftKind::Real) - 1].lastOrder < kFftRouteOrders);
constexpr FftRouteRows kFftComplexRouteRows = fftRouteRows(kFftComplexRoutes);
constexpr FftRouteRows kFftRealRouteRows = fftRouteRows(kFftRealRoutes);

// The route of one order, or null for an order outside the table.
constexpr const FftRoute* fftRoute(FftKind kind, int32_t order)
{
    if (static_cast<uint32_t>(order) >= static_cast<uint32_t>(kFftRouteOrders)) return nullptr;
    const int8_t row =
        (kind == FftKind::Complex ? kFftComplexRouteRows : kFftRealRouteRows).ofOrder[order];
    return row < 0 ? nullptr : &fftRoutesOf(kind)[row];
}

// What a record of a route holds beyond its head, in layout order: the sine table its tables are
// copied from (in the initialisation buffer), the tables of the complex transform of coreOrder,
// then the real split and merge tables.
struct FftRecordShape
{
    bool headOnly;
    FftCore core;
    int32_t coreOrder;
    bool realTables;
};

constexpr FftRecordShape fftRecordShape(FftKind kind, const FftRoute& route, int32_t order)
{
    const bool real = kind == FftKind::Real;
    const bool headOnly =
        route.core == FftCore::RealKernel || (!real && route.core == FftCore::Kernel);
    return {headOnly, route.core, real ? order - 1 : order, real && !headOnly};
}
} // namespace dsp
