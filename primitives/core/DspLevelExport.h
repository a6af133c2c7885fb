// Every level's copy of one per-level internal function, reached by name from code of no level
// (tests, benchmarks, a later planner) without a hand-written probe.
//
// A per-level source exports a function that is declared at every level it names, at global
// scope, after the declarations:
//
//   // dsp::sse42::DspCopyBytes_Sse42 to dsp::apx::DspCopyBytes_Apx
//   DSP_LEVEL_EXPORT(DspCopyBytes);
//   // level 0 has none
//   DSP_LEVEL_EXPORT_MAP(DspCopyBytesRep, N, 1, 2, 3);
//   // level 2 runs level 1's copy
//   DSP_LEVEL_EXPORT_MAP(DspIirStateSizeBiquadImpl, 0, 1, 1, 3);
//   // dsp::sse42::simdPartialCopy to dsp::apx::simdPartialCopy, names without a suffix
//   DSP_LEVEL_EXPORT_LOCAL(simdPartialCopy);
//
// The four-entry table is built once, by the compilation of that source at the highest level it
// exists at (level 3 unless cmake/DspLevels.cmake declares fewer), and takes its signature from that
// level's copy. Code of no level
// names the signature once when it imports the table; the linker matches it against the export,
// so a wrong signature fails to link instead of calling through a mismatched pointer:
//
//   DSP_LEVEL_IMPORT(DspCopyBytes, DspStatus(const void*, void*, int32_t));
//   DSP_LEVEL_COPY(DspCopyBytes, level)(src, dst, n); // null where the level has no copy
//
// The table is a constant: exporting adds no code that runs when the library loads.
#pragma once

namespace dsp
{
// The copies of one function, indexed by code level; null where a level has none.
template <typename Fn> struct LevelCopies
{
    Fn level[4];
};

// A pointer to a function of type Signature.
template <typename Signature> using FunctionPointer = Signature*;

// Defined by DSP_LEVEL_EXPORT for the tag dsp::exported::<name> and the function's pointer type.
template <typename Name, typename Fn> const LevelCopies<Fn>& levelCopies();
} // namespace dsp

// Imports the table of `name` into code of no level; Signature is the function type, for example
// void*(void* dst, int32_t count).
#define DSP_LEVEL_IMPORT(name, Signature)                                                          \
    namespace dsp::exported                                                                        \
    {                                                                                              \
    struct name                                                                                    \
    {                                                                                              \
        using Fn = FunctionPointer<Signature>;                                                     \
        static Fn at(int level) { return levelCopies<name, Fn>().level[level]; }                   \
    };                                                                                             \
    }                                                                                              \
    static_assert(true, "")

// The copy of `name` built for code level `level` (0 to 3), or null.
#define DSP_LEVEL_COPY(name, level) ::dsp::exported::name::at(level)

#ifdef DSP_LEVEL
// ---- the export side, in per-level sources -----------------------------------------------------

// How a level's copy is named: `name_Suffix` for library bodies, `name` for a function defined
// in the level's namespace under a plain name.
#define DSP_EXPORT_NAME_SUFFIXED(name, suffix) DSP_PASTE(name, suffix)
#define DSP_EXPORT_NAME_LOCAL(name, suffix) name

// Slot of the table that holds level n's copy, or none.
#define DSP_EXPORT_SLOT_N(namer, name) nullptr
#define DSP_EXPORT_SLOT_0(namer, name) &::dsp::sse42::namer(name, _Sse42)
#define DSP_EXPORT_SLOT_1(namer, name) &::dsp::avx2::namer(name, _Avx2)
#define DSP_EXPORT_SLOT_2(namer, name) &::dsp::avx512::namer(name, _Avx512)
#define DSP_EXPORT_SLOT_3(namer, name) &::dsp::apx::namer(name, _Apx)

// The highest level the build compiles this source at: 3 unless the source is declared with fewer
// levels (cmake/DspLevels.cmake). That compilation builds the tables.
#ifndef DSP_LEVEL_TOP
#define DSP_LEVEL_TOP 3
#endif

#if DSP_LEVEL == DSP_LEVEL_TOP
// This level's copy, whose type the table takes.
#define DSP_EXPORT_OWN(namer, name) ::dsp::DSP_LEVEL_NS::namer(name, DSP_LEVEL_SUFFIX)

// Declares level n's copy with this level's type (a declaration that matches the definition at
// level n only if the types agree: otherwise the link fails); nothing for this level's own copy.
#define DSP_EXPORT_DECLARE(ns, suffix, namer, name)                                                \
    namespace dsp::ns                                                                              \
    {                                                                                              \
    decltype(DSP_EXPORT_OWN(namer, name)) namer(name, suffix);                                     \
    }
#define DSP_EXPORT_DECLARE_0(namer, name) DSP_EXPORT_DECLARE(sse42, _Sse42, namer, name)
#define DSP_EXPORT_DECLARE_1(namer, name) DSP_EXPORT_DECLARE(avx2, _Avx2, namer, name)
#define DSP_EXPORT_DECLARE_2(namer, name) DSP_EXPORT_DECLARE(avx512, _Avx512, namer, name)
#define DSP_EXPORT_DECLARE_3(namer, name) DSP_EXPORT_DECLARE(apx, _Apx, namer, name)
#if DSP_LEVEL == 0
#undef DSP_EXPORT_DECLARE_0
#define DSP_EXPORT_DECLARE_0(namer, name)
#elif DSP_LEVEL == 1
#undef DSP_EXPORT_DECLARE_1
#define DSP_EXPORT_DECLARE_1(namer, name)
#elif DSP_LEVEL == 2
#undef DSP_EXPORT_DECLARE_2
#define DSP_EXPORT_DECLARE_2(namer, name)
#else
#undef DSP_EXPORT_DECLARE_3
#define DSP_EXPORT_DECLARE_3(namer, name)
#endif

// Declares the other levels' copies and defines the table.
#define DSP_EXPORT_TABLE(namer, name, s0, s1, s2, s3)                                              \
    DSP_EXPORT_DECLARE_0(namer, name)                                                              \
    DSP_EXPORT_DECLARE_1(namer, name)                                                              \
    DSP_EXPORT_DECLARE_2(namer, name)                                                              \
    DSP_EXPORT_DECLARE_3(namer, name)                                                              \
    namespace dsp                                                                                  \
    {                                                                                              \
    namespace exported                                                                             \
    {                                                                                              \
    struct name;                                                                                   \
    }                                                                                              \
    template <>                                                                                    \
    const LevelCopies<decltype(&DSP_EXPORT_OWN(namer, name))>&                                     \
    levelCopies<exported::name, decltype(&DSP_EXPORT_OWN(namer, name))>()                          \
    {                                                                                              \
        static constexpr LevelCopies<decltype(&DSP_EXPORT_OWN(namer, name))> copies{               \
            {DSP_EXPORT_SLOT_##s0(namer, name), DSP_EXPORT_SLOT_##s1(namer, name),                 \
             DSP_EXPORT_SLOT_##s2(namer, name), DSP_EXPORT_SLOT_##s3(namer, name)}};               \
        return copies;                                                                             \
    }                                                                                              \
    }                                                                                              \
    static_assert(true, "")
#else
// Only the highest level's compilation builds the table.
#define DSP_EXPORT_TABLE(namer, name, s0, s1, s2, s3) static_assert(true, "")
#endif

// Slot n of the table holds the copy of level sn (0 to 3), or none (N).
#define DSP_LEVEL_EXPORT_MAP(name, s0, s1, s2, s3)                                                 \
    DSP_EXPORT_TABLE(DSP_EXPORT_NAME_SUFFIXED, name, s0, s1, s2, s3)
// Every level has its own copy, name_Sse42 to name_Apx.
#define DSP_LEVEL_EXPORT(name) DSP_LEVEL_EXPORT_MAP(name, 0, 1, 2, 3)
// Every level has its own copy, named `name` in the level's namespace.
#define DSP_LEVEL_EXPORT_LOCAL(name) DSP_EXPORT_TABLE(DSP_EXPORT_NAME_LOCAL, name, 0, 1, 2, 3)
#endif
