# One switch builds every target (JUCE modules included) with ASan and UBSan, so the test
# suite can run against the same code with memory and undefined-behaviour checks on.
if(KORVA_SANITIZE)
    set(_korva_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_options(${_korva_san})
    add_link_options(-fsanitize=address,undefined)
    add_compile_definitions(KORVA_SANITIZE_BUILD=1)
endif()
