# One source, four code levels.
#
# A per-level source (named *.level.cpp) is compiled once per code level, each time with
# -DDSP_LEVEL=n and that level's instruction-set flags. DspLevel.h turns DSP_LEVEL into the level's
# namespace and name suffix, so the four object sets never share a symbol.

set(DSP_LEVEL_NAMES Sse42 Avx2 Avx512 Apx)
set(DSP_LEVEL_FLAGS_0 -msse4.2 -mpopcnt)
set(DSP_LEVEL_FLAGS_1 ${DSP_LEVEL_FLAGS_0} -mavx -mavx2 -mfma -mbmi -mbmi2)
set(DSP_LEVEL_FLAGS_2 ${DSP_LEVEL_FLAGS_1} -mavx512f -mavx512cd -mavx512bw -mavx512dq -mavx512vl)
# The compiler has no APX: the level-3 copies are the AVX-512 code under their own names.
set(DSP_LEVEL_FLAGS_3 ${DSP_LEVEL_FLAGS_2})

# Flags for every primitives translation unit: no contraction of a multiply and an add behind our
# back; where a kernel fuses, it says so with an explicit FMA.
set(DSP_COMMON_FLAGS -ffp-contract=off -fno-fast-math)

# The tools of the level check (cmake/CheckLevelSymbols.cmake); a sanitized build lets the
# sanitizer's own module constructors through.
set(DSP_LEVEL_CHECK_TOOLS -DNM=${CMAKE_NM} -DOBJDUMP=${CMAKE_OBJDUMP})
if(VANTORIX_SANITIZE)
    list(APPEND DSP_LEVEL_CHECK_TOOLS -DSANITIZED=ON)
endif()

# dsp_add_level_sources(<target> <sources...>)
# Compiles <sources> once per level into object libraries <target>_level<n>, adds their objects to
# <target>, and checks after every link that no weak symbol is defined by two levels' objects and
# that no level object runs code at load time.
function(dsp_add_level_sources target)
    set(check_args "")
    foreach(level RANGE 3)
        set(lib ${target}_level${level})
        add_library(${lib} OBJECT ${ARGN})
        target_compile_definitions(${lib} PRIVATE DSP_LEVEL=${level}
            $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
        target_include_directories(${lib} PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
        target_compile_options(${lib} PRIVATE ${DSP_COMMON_FLAGS} ${DSP_LEVEL_FLAGS_${level}})
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
        list(APPEND check_args "-DLEVEL${level}_OBJECTS=$<JOIN:$<TARGET_OBJECTS:${lib}>,|>")
    endforeach()
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} ${DSP_LEVEL_CHECK_TOOLS} ${check_args}
                -P ${PROJECT_SOURCE_DIR}/cmake/CheckLevelSymbols.cmake
        COMMENT "Checking that no level shares a weak symbol or runs code at load time"
        VERBATIM)
endfunction()
