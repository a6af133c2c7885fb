# Guards of the per-level objects; fails when
#   - a level object defines no external symbol: the source holds nothing at that level, so it is
#     compiled at a level it does not exist at (declare its levels with dsp_level_sources instead
#     of wrapping the whole file in an #if on DSP_LEVEL);
#   - a weak symbol (inline function, template instance, guard variable) is defined by the objects
#     of two different code levels: the linker keeps only one of such copies for every caller, so
#     a lower level could end up running code built for a higher one;
#   - a level object holds code that runs when the library loads (a static initialiser: an
#     .init_array or .ctors entry, a _GLOBAL__sub_I_ function): it runs on every processor, so a
#     namespace-scope vector constant in a level-2 file would execute AVX-512 code on one without.
#     In sanitized builds the sanitizer's own module constructors (priority 99) are allowed.
#
# Usage: cmake -DNM=<nm> -DOBJDUMP=<objdump> [-DSANITIZED=ON] -DLEVEL0_OBJECTS=a.o|b.o
#              -DLEVEL1_OBJECTS=... -P CheckLevelSymbols.cmake
if(NOT NM)
    set(NM nm)
endif()
if(NOT OBJDUMP)
    set(OBJDUMP objdump)
endif()

# Load-time code in one level's objects, as "object: section or symbol" lines appended to `out`.
function(find_load_time_code objects out)
    execute_process(COMMAND ${OBJDUMP} -h -t ${objects}
        OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "objdump failed: ${err}")
    endif()
    set(found "")
    set(object "")
    string(REPLACE "\n" ";" lines "${listing}")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ ]+):[ ]+file format")
            set(object "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^ *[0-9]+ (\\.(init_array|ctors|preinit_array)(\\.[0-9]+)?) ")
            set(section "${CMAKE_MATCH_1}")
            if(NOT (SANITIZED AND section STREQUAL ".init_array.00099"))
                list(APPEND found "${object}: section ${section}")
            endif()
        elseif(line MATCHES " (_GLOBAL__sub_I_[^ ]*)$")
            list(APPEND found "${object}: static initialiser ${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set(${out} ${${out}} ${found} PARENT_SCOPE)
endfunction()

set(owners "")
set(clashes "")
set(empty "")
foreach(level RANGE 3)
    if(NOT DEFINED LEVEL${level}_OBJECTS OR "${LEVEL${level}_OBJECTS}" STREQUAL "")
        continue()
    endif()
    string(REPLACE "|" ";" objects "${LEVEL${level}_OBJECTS}")
    find_load_time_code("${objects}" load_time)
    # One "object:address type name" line per external definition.
    execute_process(COMMAND ${NM} --print-file-name --extern-only --defined-only ${objects}
        OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "nm failed: ${err}")
    endif()
    foreach(object IN LISTS objects)
        string(FIND "${listing}" "${object}:" at)
        if(at EQUAL -1)
            list(APPEND empty "${object} (level ${level})")
        endif()
    endforeach()
    string(REGEX MATCHALL "[0-9a-fA-F]+ [WVu] [^\n]+" weak "${listing}")
    set(seen "")
    foreach(line IN LISTS weak)
        string(REGEX REPLACE "^[0-9a-fA-F]+ [WVu] " "" sym "${line}")
        # DW.ref.* are the unwinder's pointers to a personality routine (emitted, for example, for
        # the stack frames of sanitized builds): data equal in every object, never level code.
        if(sym MATCHES "^DW\\.ref\\.")
            continue()
        endif()
        list(APPEND seen "${sym}")
    endforeach()
    list(REMOVE_DUPLICATES seen)
    foreach(sym IN LISTS seen)
        string(MAKE_C_IDENTIFIER "${sym}" key)
        if(DEFINED owner_${key})
            list(APPEND clashes "${sym} (levels ${owner_${key}} and ${level})")
        else()
            set(owner_${key} ${level})
        endif()
    endforeach()
endforeach()

if(empty)
    list(JOIN empty "\n  " text)
    message(FATAL_ERROR "Level objects that define no symbol: their sources hold nothing at that "
                        "level; list them with dsp_level_sources(LEVELS ...) instead:\n  ${text}")
endif()
if(load_time)
    list(JOIN load_time "\n  " text)
    message(FATAL_ERROR "Level objects hold code that runs when the library loads, on every "
                        "processor; make the constants constexpr or build them on first use:\n  ${text}")
endif()
if(clashes)
    list(JOIN clashes "\n  " text)
    message(FATAL_ERROR "Weak symbols defined at more than one code level; move them into the "
                        "level's namespace:\n  ${text}")
endif()
