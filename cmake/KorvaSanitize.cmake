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

# The sanitizer builds optimise at -O1, as the sanitizers' own guides advise: every check stays
# (fewer are optimised away than at -O3), reports keep their frames, and the framework's large
# units compile in about half the time. The last -O on a command line wins, so -O1 follows both
# the build type's flags and the framework's recommended -O3 ("SHELL:" keeps CMake from dropping
# it as a repeat). Call after find_package(JUCE).
function(korva_sanitizer_optimisation)
    if(KORVA_SANITIZE OR KORVA_SANITIZE_THREAD)
        add_compile_options(-O1)
        set_property(TARGET juce_recommended_config_flags APPEND PROPERTY INTERFACE_COMPILE_OPTIONS "SHELL:-O1")
    endif()
endfunction()
