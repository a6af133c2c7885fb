// The warnings that per-level code over the SIMD layer's vector types turns off, in one place:
// a header or source opens its code with DSP_LEVEL_WARNINGS_BEGIN and closes it with
// DSP_LEVEL_WARNINGS_END.
//
//   -Wignored-attributes: templates over the vector types (Traits<__m128>, Cx<__m256>) drop the
//     types' may-alias attribute, which matters only for pointers to them;
//   -Wuninitialized, -Wmaybe-uninitialized (levels 2 and 3): gcc 12's AVX-512 intrinsics pass a
//     deliberately undefined vector as the merge source of their unmasked forms and then warn
//     about it where they are inlined.
#pragma once

#ifndef DSP_LEVEL
#error "DspLevelWarnings.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#if DSP_LEVEL >= 2
#define DSP_LEVEL_WARNINGS_AVX512                                                                  \
    _Pragma("GCC diagnostic ignored \"-Wuninitialized\"")                                          \
        _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#else
#define DSP_LEVEL_WARNINGS_AVX512
#endif

#define DSP_LEVEL_WARNINGS_BEGIN                                                                   \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wignored-attributes\"")      \
        DSP_LEVEL_WARNINGS_AVX512
#define DSP_LEVEL_WARNINGS_END _Pragma("GCC diagnostic pop")
