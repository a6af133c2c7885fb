# Guard of the SIMD layer: fails when a source or header of the primitives library outside
# core/simd/ calls a vector intrinsic (_mm_*, _mm256_*, _mm512_*, __builtin_ia32_*) itself.
# Kernels reach vector instructions only through the layer (core/simd/Simd.h), where every
# operation has one definition per level and a self-test against a scalar model; a raw call in a
# kernel escapes both. Type names (__m128i) and constant macros (_MM_SHUFFLE) are not calls and
# pass.
#
# Usage: cmake -DROOT=<folder> [-DROOT_IS_LIBRARY=ON] -P CheckIntrinsics.cmake
# scans every *.cpp and *.h under ROOT; paths below are relative to ROOT. For the library's own
# tree (ROOT_IS_LIBRARY) an allowed file that calls no intrinsic any more fails too, so the list
# stays honest.

# Files that may call intrinsics, each with its reason. Keep this list short: a kernel that needs
# a new instruction gets a layer operation and a self-test case instead.
set(DSP_INTRINSICS_ALLOWED
    # The public control and status register calls read and write MXCSR (rounding mode,
    # flush-to-zero, exception flags): processor state, not vector arithmetic.
    "extra/CpuProbes.cpp"
)

cmake_policy(SET CMP0057 NEW) # if(... IN_LIST ...)

if(NOT ROOT)
    message(FATAL_ERROR "CheckIntrinsics.cmake: give the folder to scan as -DROOT=<folder>")
endif()

file(GLOB_RECURSE candidates RELATIVE ${ROOT} ${ROOT}/*.cpp ${ROOT}/*.h)
list(SORT candidates)
set(offenders "")
set(stale "")
foreach(rel IN LISTS candidates)
    if(rel MATCHES "^core/simd/")
        continue()
    endif()
    file(READ ${ROOT}/${rel} text)
    string(REGEX MATCHALL "(_mm[0-9]*_[a-z0-9_]+|__builtin_ia32_[a-z0-9_]+) *\\(" calls "${text}")
    if(rel IN_LIST DSP_INTRINSICS_ALLOWED)
        # An allowed file that no longer calls intrinsics leaves the list.
        if(NOT calls)
            list(APPEND stale "${rel}")
        endif()
    elseif(calls)
        string(REGEX REPLACE " *\\(" "" names "${calls}")
        list(REMOVE_DUPLICATES names)
        list(JOIN names " " names)
        list(APPEND offenders "${rel} calls ${names}")
    endif()
endforeach()

if(stale AND ROOT_IS_LIBRARY)
    list(JOIN stale "\n  " text)
    message(FATAL_ERROR "Allowed to call intrinsics but calling none; remove from the allow-list in "
                        "cmake/CheckIntrinsics.cmake:\n  ${text}")
endif()
if(offenders)
    list(JOIN offenders "\n  " text)
    message(FATAL_ERROR "Raw vector intrinsics outside the SIMD layer; add the operation to "
                        "core/simd/Simd.h with a self-test case and call it from there:\n  ${text}")
endif()
