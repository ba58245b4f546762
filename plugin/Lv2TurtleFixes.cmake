# Corrects the LV2 bundle's dsp.ttl as the framework (JUCE 7.0.5) writes it:
#
# - The scale points of a stepped parameter (the items of a choice, the two states of a switch)
#   carry the normalised value 0..1, while the parameter's default, minimum and maximum and the
#   values the host sends and receives are in the parameter's own units. A host offering TYPE's
#   items in its generic editor would send CLAV as 1, which the plug-in reads as BELL. Each
#   stepped parameter here counts in whole steps of 1 from its minimum, so item i is worth
#   minimum + i.
# - With no maker e-mail address the maintainer gets an empty "foaf:mbox <>", which a host
#   resolves to the file itself; the line is dropped.
#
#   cmake -D TTL=path/to/dsp.ttl -P Lv2TurtleFixes.cmake
if(NOT EXISTS "${TTL}")
    message(FATAL_ERROR "no Turtle file at ${TTL}")
endif()

file(READ "${TTL}" text)
# Into a list of lines: the characters a CMake list treats specially (';' and the square
# brackets, which turn off splitting inside them) stand in for themselves as words meanwhile.
string(REPLACE ";" "<SEMICOLON>" text "${text}")
string(REPLACE "[" "<OPEN>" text "${text}")
string(REPLACE "]" "<CLOSE>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(out "")
set(minimum "")
set(maximum "")
set(item 0)
set(fixed 0)
foreach(line IN LISTS lines)
    if(line MATCHES "^plug:[A-Za-z0-9_]+$")
        set(minimum "")
        set(maximum "")
        set(item 0)
    elseif(line MATCHES "^\tlv2:minimum ([-0-9.e]+)")
        set(minimum "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^\tlv2:maximum ([-0-9.e]+)")
        set(maximum "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^(\t\trdf:value )([-0-9.e]+)( <SEMICOLON>)$")
        set(head "${CMAKE_MATCH_1}")
        set(tail "${CMAKE_MATCH_3}")
        if(NOT minimum MATCHES "^-?[0-9]+$" OR NOT maximum MATCHES "^-?[0-9]+$")
            message(FATAL_ERROR "${TTL}: a stepped parameter without a whole-number range (${minimum} to ${maximum})")
        endif()
        math(EXPR value "${minimum} + ${item}")
        if(value GREATER maximum)
            message(FATAL_ERROR "${TTL}: more scale points than steps between ${minimum} and ${maximum}")
        endif()
        set(line "${head}${value}${tail}")
        math(EXPR item "${item} + 1")
        math(EXPR fixed "${fixed} + 1")
    elseif(line MATCHES "^\t\tfoaf:mbox <> <SEMICOLON>$")
        continue()
    endif()
    list(APPEND out "${line}")
endforeach()

string(REPLACE ";" "\n" text "${out}")
string(REPLACE "<SEMICOLON>" ";" text "${text}")
string(REPLACE "<OPEN>" "[" text "${text}")
string(REPLACE "<CLOSE>" "]" text "${text}")
file(WRITE "${TTL}" "${text}")
message(STATUS "LV2 description: ${fixed} scale points in parameter units")
