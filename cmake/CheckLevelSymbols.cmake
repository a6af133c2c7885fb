# Fails when a weak symbol (inline function, template instance, guard variable) is defined by the
# objects of two different code levels. The linker keeps only one of such copies for every caller,
# so a lower level could end up running code built for a higher one.
#
# Usage: cmake -DNM=<nm> -DLEVEL0_OBJECTS=a.o|b.o -DLEVEL1_OBJECTS=... -P CheckLevelSymbols.cmake
if(NOT NM)
    set(NM nm)
endif()

set(owners "")
set(clashes "")
foreach(level RANGE 3)
    if(NOT DEFINED LEVEL${level}_OBJECTS OR "${LEVEL${level}_OBJECTS}" STREQUAL "")
        continue()
    endif()
    string(REPLACE "|" ";" objects "${LEVEL${level}_OBJECTS}")
    execute_process(COMMAND ${NM} --defined-only ${objects}
        OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "nm failed: ${err}")
    endif()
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

if(clashes)
    list(JOIN clashes "\n  " text)
    message(FATAL_ERROR "Weak symbols defined at more than one code level; move them into the "
                        "level's namespace:\n  ${text}")
endif()
