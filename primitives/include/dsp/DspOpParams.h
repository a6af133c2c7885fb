// The parameter lists of the operation list (DspOps.def). A row writes each parameter once, its
// type in parentheses before its name:
//
//   ((const float*) src, (float*) dst, (int32_t) len)
//
// DSP_OP_PARAMS turns such a list into the declaration's parameters, (const float* src, float* dst,
// int32_t len), and DSP_OP_ARGS into the arguments that forward them, (src, dst, len), so a
// forwarding call always passes every parameter in its own place. One to ten parameters.
#pragma once

#define DSP_OP_PARAMS(list) (DSP_OP_MAP(DSP_OP_PARAM_DECL, DSP_OP_UNPAREN list))
#define DSP_OP_ARGS(list) (DSP_OP_MAP(DSP_OP_PARAM_NAME, DSP_OP_UNPAREN list))

// (type) name -> type name, and (type) name -> name.
#define DSP_OP_UNPAREN(...) __VA_ARGS__
#define DSP_OP_DROP(...)
#define DSP_OP_PARAM_DECL(param) DSP_OP_UNPAREN param
#define DSP_OP_PARAM_NAME(param) DSP_OP_DROP param

// f(a), f(b), ... over one to ten items.
#define DSP_OP_CAT_IMPL(a, b) a##b
#define DSP_OP_CAT(a, b) DSP_OP_CAT_IMPL(a, b)
#define DSP_OP_COUNT(...) DSP_OP_COUNT_IMPL(__VA_ARGS__, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define DSP_OP_COUNT_IMPL(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, n, ...) n
#define DSP_OP_MAP(f, ...) DSP_OP_CAT(DSP_OP_MAP_, DSP_OP_COUNT(__VA_ARGS__))(f, __VA_ARGS__)
#define DSP_OP_MAP_1(f, a) f(a)
#define DSP_OP_MAP_2(f, a, ...) f(a), DSP_OP_MAP_1(f, __VA_ARGS__)
#define DSP_OP_MAP_3(f, a, ...) f(a), DSP_OP_MAP_2(f, __VA_ARGS__)
#define DSP_OP_MAP_4(f, a, ...) f(a), DSP_OP_MAP_3(f, __VA_ARGS__)
#define DSP_OP_MAP_5(f, a, ...) f(a), DSP_OP_MAP_4(f, __VA_ARGS__)
#define DSP_OP_MAP_6(f, a, ...) f(a), DSP_OP_MAP_5(f, __VA_ARGS__)
#define DSP_OP_MAP_7(f, a, ...) f(a), DSP_OP_MAP_6(f, __VA_ARGS__)
#define DSP_OP_MAP_8(f, a, ...) f(a), DSP_OP_MAP_7(f, __VA_ARGS__)
#define DSP_OP_MAP_9(f, a, ...) f(a), DSP_OP_MAP_8(f, __VA_ARGS__)
#define DSP_OP_MAP_10(f, a, ...) f(a), DSP_OP_MAP_9(f, __VA_ARGS__)
