// The names of the in-cache FFT's passes and of the narrow twiddle builder at the two AVX-512
// levels. Both levels build the same bodies from the same sources, but their callers know them by
// different names: level 2 by the in-cache names, level 3 by the direction-first names. This list
// binds each routine to its name at each level, so a source defines
//
//   void DSP_FFT_LEVEL_NAME(Radix8Inv)(float* buf, ...) { middlePass<8, +1>(buf, ...); }
//
// once and gets DspFftInCacheRadix8Inv_Avx512 at level 2 and DspFftInverseRadix8Pass_Apx at
// level 3, each a symbol of its own level. Declarations name the level by its suffix:
// DSP_FFT_NAME(Radix8Inv, _Apx). Routines whose names differ only by the suffix are not listed.
#pragma once

// ---- first passes -------------------------------------------------------------------------------
#define DSP_FFT_NAME_FirstPassInv_Avx512 DspFftInCacheFirstPassInv_Avx512
#define DSP_FFT_NAME_FirstPassInv_Apx DspFftInverseFirstPass_Apx
#define DSP_FFT_NAME_FirstPassFwd_Avx512 DspFftInCacheFirstPassFwd_Avx512
#define DSP_FFT_NAME_FirstPassFwd_Apx DspFftForwardFirstPass_Apx
#define DSP_FFT_NAME_FirstPassWideInv_Avx512 DspFftInCacheFirstPassWideInv_Avx512
#define DSP_FFT_NAME_FirstPassWideInv_Apx DspFftInverseFirstPassLong_Apx
#define DSP_FFT_NAME_FirstPassWideFwd_Avx512 DspFftInCacheFirstPassWideFwd_Avx512
#define DSP_FFT_NAME_FirstPassWideFwd_Apx DspFftForwardFirstPassLong_Apx

// ---- middle passes ------------------------------------------------------------------------------
#define DSP_FFT_NAME_Radix8Inv_Avx512 DspFftInCacheRadix8Inv_Avx512
#define DSP_FFT_NAME_Radix8Inv_Apx DspFftInverseRadix8Pass_Apx
#define DSP_FFT_NAME_Radix8Fwd_Avx512 DspFftInCacheRadix8Fwd_Avx512
#define DSP_FFT_NAME_Radix8Fwd_Apx DspFftForwardRadix8Pass_Apx
#define DSP_FFT_NAME_Radix4Inv_Avx512 DspFftInCacheRadix4Inv_Avx512
#define DSP_FFT_NAME_Radix4Inv_Apx DspFftInverseRadix4Pass_Apx
#define DSP_FFT_NAME_Radix4Fwd_Avx512 DspFftInCacheRadix4Fwd_Avx512
#define DSP_FFT_NAME_Radix4Fwd_Apx DspFftForwardRadix4Pass_Apx

// ---- last passes --------------------------------------------------------------------------------
#define DSP_FFT_NAME_LastRadix4Inv_Avx512 DspFftInCacheLastRadix4Inv_Avx512
#define DSP_FFT_NAME_LastRadix4Inv_Apx DspFftInverseLastRadix4_Apx
#define DSP_FFT_NAME_LastRadix8Inv_Avx512 DspFftInCacheLastRadix8Inv_Avx512
#define DSP_FFT_NAME_LastRadix8Inv_Apx DspFftInverseLastRadix8_Apx
#define DSP_FFT_NAME_LastRadix4Fwd_Avx512 DspFftInCacheLastRadix4Fwd_Avx512
#define DSP_FFT_NAME_LastRadix4Fwd_Apx DspFftForwardLastRadix4_Apx
#define DSP_FFT_NAME_LastRadix8Fwd_Avx512 DspFftInCacheLastRadix8Fwd_Avx512
#define DSP_FFT_NAME_LastRadix8Fwd_Apx DspFftForwardLastRadix8_Apx

// ---- the narrow (8-lane) radix twiddle builder --------------------------------------------------
#define DSP_FFT_NAME_RadixTwiddlesNarrow_Avx512 DspFftMakeRadixTwiddlesNarrow_Avx512
#define DSP_FFT_NAME_RadixTwiddlesNarrow_Apx DspFftMakeRadixTwiddlesLarge_Apx

// The name of routine `routine` at the level of `suffix` (_Avx512 or _Apx).
#define DSP_FFT_NAME_PASTE(routine, suffix) DSP_FFT_NAME_##routine##suffix
#define DSP_FFT_NAME(routine, suffix) DSP_FFT_NAME_PASTE(routine, suffix)

// In a per-level source: the name of `routine` at the level being compiled.
#ifdef DSP_LEVEL_SUFFIX
#define DSP_FFT_LEVEL_NAME(routine) DSP_FFT_NAME(routine, DSP_LEVEL_SUFFIX)
#endif
