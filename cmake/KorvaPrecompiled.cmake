# The framework's headers parsed once a target instead of once a file. Every one of the
# project's own files includes them and spends most of its compile time reading them, and the
# test command compiles the sources in five builds (Release, the two sanitizer builds, the
# fuzzers and Windows).
option(KORVA_PRECOMPILE_HEADERS "Precompile the framework's headers for the project's own sources" ON)

# korva_precompile(TARGET HEADER...): TARGET's sources are compiled with HEADERs read in first
# from one precompiled copy. The framework's module units that compile inside the plug-in's
# library set their configuration macros before they include their own headers, so they are
# compiled as they are, without it.
function(korva_precompile target)
    if(NOT KORVA_PRECOMPILE_HEADERS)
        return()
    endif()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    # ccache reuses objects built with a clang precompiled header only when the header carries
    # no time stamp (GCC's carries none).
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
    get_target_property(modules juce::juce_core INTERFACE_JUCE_MODULE_PATH)
    file(GLOB module_units LIST_DIRECTORIES false
        "${modules}/*/*.cpp" "${modules}/*/*.c" "${modules}/*/*.mm")
    set_source_files_properties(${module_units} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
