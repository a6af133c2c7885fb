// Declarations of every level body in the dispatch table, each in its level's namespace,
// generated from the operation list.
#pragma once

#include "dsp/Dsp.h"

#define DSP_DECLARE_BODY_PerLevel(name, ret, params, suffix, level)                                \
    ret name##suffix DSP_OP_PARAMS(params);
#define DSP_DECLARE_BODY_Shared01(name, ret, params, suffix, level)                                \
    DSP_DECLARE_BODY_Shared01_##level(name, ret, params, suffix)
#define DSP_DECLARE_BODY_Shared01_0(name, ret, params, suffix)                                     \
    ret name##suffix DSP_OP_PARAMS(params);
#define DSP_DECLARE_BODY_Shared01_1(name, ret, params, suffix) // level 1 runs the level-0 body
#define DSP_DECLARE_BODY_Shared01_2(name, ret, params, suffix)                                     \
    ret name##suffix DSP_OP_PARAMS(params);
#define DSP_DECLARE_BODY_Shared01_3(name, ret, params, suffix)                                     \
    ret name##suffix DSP_OP_PARAMS(params);
#define DSP_DECLARE_BODY_Single(name, ret, params, suffix, level) // declared once, below

namespace dsp::sse42
{
#define DSP_ROW(row, name, entry, ret, params, bodies)                                             \
    DSP_DECLARE_BODY_##bodies(name, ret, params, _Sse42, 0)
#include "dsp/DspOps.def"
#undef DSP_ROW
} // namespace dsp::sse42

namespace dsp::avx2
{
#define DSP_ROW(row, name, entry, ret, params, bodies)                                             \
    DSP_DECLARE_BODY_##bodies(name, ret, params, _Avx2, 1)
#include "dsp/DspOps.def"
#undef DSP_ROW
} // namespace dsp::avx2

namespace dsp::avx512
{
#define DSP_ROW(row, name, entry, ret, params, bodies)                                             \
    DSP_DECLARE_BODY_##bodies(name, ret, params, _Avx512, 2)
#include "dsp/DspOps.def"
#undef DSP_ROW
} // namespace dsp::avx512

namespace dsp::apx
{
#define DSP_ROW(row, name, entry, ret, params, bodies)                                             \
    DSP_DECLARE_BODY_##bodies(name, ret, params, _Apx, 3)
#include "dsp/DspOps.def"
#undef DSP_ROW
} // namespace dsp::apx

namespace dsp
{
#define DSP_DECLARE_SINGLE_Single(name, ret, params) ret name##_AllLevels DSP_OP_PARAMS(params);
#define DSP_DECLARE_SINGLE_PerLevel(name, ret, params)
#define DSP_DECLARE_SINGLE_Shared01(name, ret, params)
#define DSP_ROW(row, name, entry, ret, params, bodies)                                             \
    DSP_DECLARE_SINGLE_##bodies(name, ret, params)
#include "dsp/DspOps.def"
#undef DSP_ROW
} // namespace dsp
