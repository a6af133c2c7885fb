// Declarations of every level body in the dispatch table, each in its level's namespace,
// generated from the operation list.
#pragma once

#include "dsp/Dsp.h"

// The body of one level, by how the row shares its bodies: PerLevel declares it at every level,
// Shared01 at every level but 1 (which runs the level-0 body), Single at none (its one body is
// declared below).
// Level0 declares it at level 0 alone.
#define DSP_DECLARE_BODY(name, ret, params, suffix) ret name##suffix DSP_OP_PARAMS(params);
// Every kind takes the level as a bare digit, so that Shared01 and Level0 can paste it onto a
// macro name; PerLevel ignores it and declares name plus the level's suffix in every level
// namespace.
#define DSP_DECLARE_BODY_PerLevel(name, ret, params, suffix, level)                               \
    DSP_DECLARE_BODY(name, ret, params, suffix)
// Pasting the digit picks one of the four macros below: level 1 gives DSP_DECLARE_BODY_Shared01_1,
// which expands to nothing, so no _Avx2 body is declared for such a row.
#define DSP_DECLARE_BODY_Shared01(name, ret, params, suffix, level)                               \
    DSP_DECLARE_BODY_Shared01_##level(name, ret, params, suffix)
// An object-like alias: the pasted name becomes DSP_DECLARE_BODY, and the argument list that
// follows it in the expansion then invokes that macro, declaring the body.
#define DSP_DECLARE_BODY_Shared01_0 DSP_DECLARE_BODY
#define DSP_DECLARE_BODY_Shared01_1(name, ret, params, suffix)
#define DSP_DECLARE_BODY_Shared01_2 DSP_DECLARE_BODY
#define DSP_DECLARE_BODY_Shared01_3 DSP_DECLARE_BODY
// Declares nothing in the level namespaces; a Single row's one body comes from
// DSP_DECLARE_SINGLE_Single.
#define DSP_DECLARE_BODY_Single(name, ret, params, suffix, level)
// The same digit-pasting scheme as Shared01, but only digit 0 maps to a declaration, so only the
// _Sse42 body exists.
#define DSP_DECLARE_BODY_Level0(name, ret, params, suffix, level)                                 \
    DSP_DECLARE_BODY_Level0_##level(name, ret, params, suffix)
#define DSP_DECLARE_BODY_Level0_0 DSP_DECLARE_BODY
#define DSP_DECLARE_BODY_Level0_1(name, ret, params, suffix)
#define DSP_DECLARE_BODY_Level0_2(name, ret, params, suffix)
#define DSP_DECLARE_BODY_Level0_3(name, ret, params, suffix)

// A Single row's body is declared once, as name_AllLevels in namespace dsp, outside the four level
// namespaces.
#define DSP_DECLARE_SINGLE_Single(name, ret, params) ret name##_AllLevels DSP_OP_PARAMS(params);
// These kinds declared their bodies per level, so the shared block adds nothing for them.
#define DSP_DECLARE_SINGLE_PerLevel(name, ret, params)
#define DSP_DECLARE_SINGLE_Shared01(name, ret, params)
#define DSP_DECLARE_SINGLE_Level0(name, ret, params)

// Each row of DspOps.def expands to four level namespaces, each handing its suffix and digit to
// the row's kind, then one block in dsp for a Single body.
#define DSP_ROW(row, name, entry, ret, params, bodies)                                            \
    namespace dsp::sse42                                                                          \
    {                                                                                             \
    DSP_DECLARE_BODY_##bodies(name, ret, params, _Sse42, 0)                                       \
    }                                                                                             \
    namespace dsp::avx2                                                                           \
    {                                                                                             \
    DSP_DECLARE_BODY_##bodies(name, ret, params, _Avx2, 1)                                        \
    }                                                                                             \
    namespace dsp::avx512                                                                         \
    {                                                                                             \
    DSP_DECLARE_BODY_##bodies(name, ret, params, _Avx512, 2)                                      \
    }                                                                                             \
    namespace dsp::apx                                                                            \
    {                                                                                             \
    DSP_DECLARE_BODY_##bodies(name, ret, params, _Apx, 3)                                         \
    }                                                                                             \
    namespace dsp                                                                                 \
    {                                                                                             \
    DSP_DECLARE_SINGLE_##bodies(name, ret, params)                                                \
    }
#include "dsp/DspOps.def"
#undef DSP_ROW
