# One switch builds every target (JUCE modules included) with ASan and UBSan, so the test
# suite can run against the same code with memory and undefined-behaviour checks on.
if(KORVA_SANITIZE)
    set(_korva_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_options(${_korva_san})
    add_link_options(-fsanitize=address,undefined)
    add_compile_definitions(KORVA_SANITIZE_BUILD=1)
endif()

# Another builds every target with ThreadSanitizer, for the tests that run the audio thread
# against the message thread and host threads (scripts/test.sh builds it with clang). Line
# tables only: reports name files and lines at little cost in build time.
if(KORVA_SANITIZE_THREAD)
    if(KORVA_SANITIZE)
        message(FATAL_ERROR "KORVA_SANITIZE_THREAD and KORVA_SANITIZE cannot share a build")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_compile_options(-gline-tables-only)
    else()
        add_compile_options(-g1)
    endif()
    add_link_options(-fsanitize=thread)
endif()
