# The framework's modules are compiled once, in the plug-in's shared-code library KorvaFm
# (plugin/CMakeLists.txt), with the plug-in's configuration. Every library and program of the
# project that uses the framework sits on it:
#
#   korva_use_framework(TARGET): TARGET sees the framework's headers with the configuration they
#   were compiled with, and links KorvaFm. Only the plug-in wrappers build the plug-in formats'
#   entry points, so those are switched off for everything else.
function(korva_use_framework target)
    target_link_libraries(${target} PRIVATE KorvaFm)
    target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:KorvaFm,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<FILTER:$<TARGET_PROPERTY:KorvaFm,COMPILE_DEFINITIONS>,EXCLUDE,JucePlugin_Build_|JUCE_SHARED_CODE>
        JucePlugin_Build_VST3=0 JucePlugin_Build_LV2=0 JucePlugin_Build_Standalone=0)
endfunction()

# korva_add_library(NAME [LINKS...]): the static library of one folder of the project: every .cpp
# of the folder this is called from, warnings as errors, the project's root as include path, and
# the libraries below it (LINKS) as its public dependencies.
function(korva_add_library name)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    korva_own_target(${name})
    if(ARGN)
        target_link_libraries(${name} PUBLIC ${ARGN})
    endif()
endfunction()
