# The key that seals and opens every preset file, the factory pack included. Builds with the
# same value read each other's files. It is a build setting so that a release can bring its
# own value (with its own factory pack) without touching the sources:
#   cmake -DKORVA_PACK_KEY=<64 hex digits> ...
set(KORVA_PACK_KEY "e2f6c29f5a33de7401e48b4a288f670c80f9d048dbef6819368e655c2a9ae117"
    CACHE STRING "Key of the sealed preset files: 32 bytes as 64 hex digits")

# Writes the key as two XOR pieces into a header in the build tree (never in the sources) and
# lets `target` include it as "formats/PackKeyPieces.h". The code keeps only the pieces in its
# constant data and assembles the key when it needs it.
function(korva_add_pack_key target)
    string(TOLOWER "${KORVA_PACK_KEY}" key)
    string(LENGTH "${key}" keyLength)
    if(NOT keyLength EQUAL 64 OR NOT key MATCHES "^[0-9a-f]+$")
        message(FATAL_ERROR "KORVA_PACK_KEY must be exactly 64 hexadecimal digits")
    endif()

    # A mask derived from the key keeps the generated header the same for the same key.
    string(SHA256 mask "korva pack key mask ${key}")
    set(pieceA "")
    set(pieceB "")
    foreach(i RANGE 0 31)
        math(EXPR offset "${i} * 2")
        string(SUBSTRING "${key}" ${offset} 2 keyByte)
        string(SUBSTRING "${mask}" ${offset} 2 maskByte)
        math(EXPR otherByte "0x${keyByte} ^ 0x${maskByte}" OUTPUT_FORMAT HEXADECIMAL)
        math(EXPR quarterEnd "${i} % 8")
        if(quarterEnd EQUAL 0)
            string(APPEND pieceA "{")
            string(APPEND pieceB "{")
        endif()
        string(APPEND pieceA "0x${maskByte}")
        string(APPEND pieceB "${otherByte}")
        if(quarterEnd EQUAL 7)
            string(APPEND pieceA "}, ")
            string(APPEND pieceB "}, ")
        else()
            string(APPEND pieceA ", ")
            string(APPEND pieceB ", ")
        endif()
    endforeach()

    set(KORVA_PACK_KEY_PIECE_A "${pieceA}")
    set(KORVA_PACK_KEY_PIECE_B "${pieceB}")
    set(generated ${CMAKE_BINARY_DIR}/generated)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/PackKeyPieces.h.in ${generated}/formats/PackKeyPieces.h @ONLY)
    target_include_directories(${target} PRIVATE ${generated})
endfunction()
