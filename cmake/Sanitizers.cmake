# AddressSanitizer with UndefinedBehaviorSanitizer for the whole build tree. Any report aborts the
# test that raised it, so ctest turns red where the fault is made.
if(VANTORIX_SANITIZE)
    set(_vantorix_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${_vantorix_san})
    add_link_options(${_vantorix_san})
    add_compile_definitions(VANTORIX_SANITIZED=1)
endif()
