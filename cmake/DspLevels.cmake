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

# dsp_level_sources(LEVELS <level>... SOURCES <source>...)
# Declares the code levels a per-level source exists at, for sources that do not exist at all four:
# the source is then compiled at those levels only, so the file itself needs no whole-file
# `#if DSP_LEVEL`. A per-level source that is not declared is compiled at every level. Call it in
# the directory that adds the sources, before dsp_add_level_sources.
function(dsp_level_sources)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "LEVELS;SOURCES")
    if("${arg_LEVELS}" STREQUAL "" OR NOT arg_SOURCES OR arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "dsp_level_sources(LEVELS <level>... SOURCES <source>...)")
    endif()
    foreach(level IN LISTS arg_LEVELS)
        if(NOT level MATCHES "^[0-3]$")
            message(FATAL_ERROR "dsp_level_sources: no code level ${level}")
        endif()
    endforeach()
    list(SORT arg_LEVELS)
    list(REMOVE_DUPLICATES arg_LEVELS)
    foreach(src IN LISTS arg_SOURCES)
        get_filename_component(path ${src} ABSOLUTE)
        if(NOT EXISTS ${path} OR NOT path MATCHES "\\.level\\.cpp$")
            message(FATAL_ERROR "dsp_level_sources: ${src} is no per-level source here")
        endif()
        set_property(SOURCE ${path} PROPERTY DSP_LEVELS ${arg_LEVELS})
    endforeach()
endfunction()

# dsp_add_level_sources(<target> <sources...>)
# Compiles each of <sources> once per level it exists at (dsp_level_sources; all four by default)
# into object libraries <target>_level<n>, adds their objects to <target>, and checks after every
# link that every level object defines a symbol, that no weak symbol is defined by two levels'
# objects and that no level object runs code at load time.
#
# A source's level-copy tables (core/DspLevelExport.h) are built by its highest level's
# compilation: a source that stops below level 3 is compiled with DSP_LEVEL_TOP set to that level.
function(dsp_add_level_sources target)
    set(check_args "")
    foreach(src IN LISTS ARGN)
        get_filename_component(path ${src} ABSOLUTE)
        get_property(levels SOURCE ${path} PROPERTY DSP_LEVELS)
        if("${levels}" STREQUAL "")
            set(levels 0 1 2 3)
        endif()
        foreach(level IN LISTS levels)
            list(APPEND sources_${level} ${path})
        endforeach()
        list(GET levels -1 top)
        if(NOT top EQUAL 3)
            set_property(SOURCE ${path} APPEND PROPERTY COMPILE_DEFINITIONS DSP_LEVEL_TOP=${top})
        endif()
    endforeach()
    foreach(level RANGE 3)
        if(NOT sources_${level})
            continue()
        endif()
        set(lib ${target}_level${level})
        add_library(${lib} OBJECT ${sources_${level}})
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
        COMMENT "Checking the level objects: a symbol in each, no weak symbol shared, no load-time code"
        VERBATIM)
endfunction()
