# korva_embed_kept_inputs(FOLDER OUTPUT): writes OUTPUT, a source that defines
# kf::test::keptFuzzInputs() (KeptFuzzInputs.h) with the bytes of every FOLDER/FUZZER/NAME file.
# Built into the tests, the inputs need no file access at run time, under Wine neither.
function(korva_embed_kept_inputs folder output)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*)
    list(SORT files)
    set(arrays "")
    set(entries "")
    set(index 0)
    foreach(relative IN LISTS files)
        get_filename_component(fuzzer ${relative} DIRECTORY)
        get_filename_component(name ${relative} NAME)
        if(fuzzer STREQUAL "" OR fuzzer MATCHES "/" OR NOT name MATCHES "^[A-Za-z0-9._-]+$")
            message(FATAL_ERROR "kept fuzz inputs go in ${folder}/FUZZER/NAME (letters, digits, . _ -): ${relative}")
        endif()
        file(READ ${folder}/${relative} hex HEX)
        file(SIZE ${folder}/${relative} size)
        # 0x.. for every byte, 24 to a line; a closing 0 keeps an empty file's array legal.
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
        string(REGEX REPLACE "((0x..,){24})" "\\1\n    " bytes "${bytes}")
        string(APPEND arrays "const unsigned char input${index}[] = {\n    ${bytes}0};\n")
        string(APPEND entries "        {\"${fuzzer}\", \"${name}\", input${index}, ${size}},\n")
        math(EXPR index "${index} + 1")
    endforeach()
    file(GENERATE OUTPUT ${output} CONTENT
"// Made by the build from tests/fuzz/inputs (KeptFuzzInputs.cmake).
#include \"fuzz/KeptFuzzInputs.h\"

namespace kf::test
{
namespace
{
${arrays}} // namespace

const std::vector<KeptFuzzInput>& keptFuzzInputs()
{
    static const std::vector<KeptFuzzInput> inputs{
${entries}    };
    return inputs;
}

} // namespace kf::test
")
endfunction()
