# korva_embed_files(FOLDER OUTPUT FUNCTION): writes OUTPUT, a source that defines
# `const std::vector<kf::test::EmbeddedFile>& kf::test::FUNCTION()` (tests/support/EmbeddedFiles.h)
# with the bytes of every file under FOLDER, by its path relative to FOLDER, in sorted order.
# Built into a test program, the files need no file access at run time, under Wine neither.
function(korva_embed_files folder output function)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*)
    list(SORT files)
    set(arrays "")
    set(entries "")
    set(index 0)
    foreach(relative IN LISTS files)
        if(NOT relative MATCHES "^[A-Za-z0-9._/-]+$")
            message(FATAL_ERROR "embedded files are named with letters, digits, . _ - and /: ${folder}/${relative}")
        endif()
        file(READ ${folder}/${relative} hex HEX)
        file(SIZE ${folder}/${relative} size)
        # 0x.. for every byte, 24 to a line; a closing 0 keeps an empty file's array legal.
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
        string(REGEX REPLACE "((0x..,){24})" "\\1\n    " bytes "${bytes}")
        string(APPEND arrays "const unsigned char file${index}[] = {\n    ${bytes}0};\n")
        string(APPEND entries "        {\"${relative}\", file${index}, ${size}},\n")
        math(EXPR index "${index} + 1")
    endforeach()
    file(GENERATE OUTPUT ${output} CONTENT
"// Made by the build from ${folder} (cmake/KorvaEmbedFiles.cmake).
#include \"support/EmbeddedFiles.h\"

namespace kf::test
{
namespace
{
${arrays}} // namespace

const std::vector<EmbeddedFile>& ${function}()
{
    static const std::vector<EmbeddedFile> files{
${entries}    };
    return files;
}

} // namespace kf::test
")
endfunction()
