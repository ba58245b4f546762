# Warnings as errors for the project's own sources only; JUCE's module sources compile
# inside the same targets and keep their own flags.
set(KORVA_WARNING_FLAGS -Wall -Wextra -Werror)

function(korva_own_sources)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${KORVA_WARNING_FLAGS}")
endfunction()

function(korva_own_target target)
    target_compile_options(${target} PRIVATE ${KORVA_WARNING_FLAGS})
endfunction()
