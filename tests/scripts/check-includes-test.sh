#!/usr/bin/env bash
# Checks scripts/check-includes.py on small trees made here: one that keeps every direction, and
# one with a fault of each kind.
#   tests/scripts/check-includes-test.sh WORK_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
script="$here/../../scripts/check-includes.py"
work=${1:?usage: $0 WORK_DIR}
rm -rf "$work"
mkdir -p "$work"
source "$here/checks.sh"

# put TREE FILE LINE...: writes FILE of TREE with the lines given.
put() {
    mkdir -p "$(dirname "$work/$1/$2")"
    printf '%s\n' "${@:3}" >"$work/$1/$2"
}
# run TREE [OPTIONS...]: sets rc and out.
run() {
    python3 "$script" --root "$work/$1" "${@:2}" >"$work/out" 2>&1
    rc=$?
    out=$(cat "$work/out")
}
said() { grep -qxF -- "$1" <<<"$out"; }
# The number of lines of the output that start with $1.
lines() { grep -c -- "^$1" <<<"$out"; }

# Every library including only what is below it; the programs include anything, tests from
# their own include folder; one file finds another beside it.
put good engine/Table.h '#pragma once' '#include <cstdint>' '#include <immintrin.h>'
put good synth/Voice.h '#include "engine/Table.h"' '#include <vector>'
put good formats/Reader.h '#include "engine/Table.h"' '#include <juce_core/juce_core.h>'
put good state/State.h '#include "synth/Voice.h"' '#include "formats/Reader.h"'
put good presets/Library.h '#include "state/State.h"'
put good plugin/Processor.h '#include "presets/Library.h"'
put good ui/Editor.h '#include "plugin/Processor.h"' '#include "Theme.h"'
put good ui/Theme.h '#pragma once'
put good tools/main.cpp '#include "ui/Editor.h"' '#include "Generated.h"'
put good tests/support/Helper.h '#include "ui/Editor.h"'
put good tests/ui/EditorTest.cpp '#include "support/Helper.h"' '#include <gtest/gtest.h>'
# A framework header only mentioned in a comment, and a build folder's copy, are not read.
put good synth/Notes.h '/* once it was' '#include <juce_core/juce_core.h>' '*/' '#include <cmath>'
put good ui/out/Stale.h '#include "ui/Editor.h"' '#include "ui/out/Stale.h"'

run good
check "a tree keeping every direction passes" [ "$rc" = 0 ]
check "with the summary alone" \
    said "include graph: 12 files, 18 includes (11 between project files), 0 upward includes, 0 framework includes in engine, synth, 0 cycles"

cp -r "$work/good" "$work/bad"
put bad engine/Fast.h '#include <juce_core/juce_core.h>'
put bad synth/Crypt.h '#include <cstdint>' '#include <sodium.h>'
put bad formats/Uses.h '#include "synth/Voice.h"'
put bad plugin/Look.h '#include "ui/Theme.h"'
put bad presets/A.h '#include "B.h"'
put bad presets/B.h '#include "presets/C.h"'
put bad presets/C.h '#include "A.h"'
put bad state/Self.h '#include "state/Self.h"'

run bad
check "a tree with faults fails" [ "$rc" = 1 ]
check "a framework header in the engine is named" \
    said "engine/Fast.h:1: framework header in engine/, which builds without the framework: <juce_core/juce_core.h>"
check "another library's header in the synth is named" \
    said "synth/Crypt.h:2: <sodium.h> is outside synth/'s floor: it may include only the standard library and what is below it"
check "an upward include is named" \
    said 'formats/Uses.h:1: upward include: formats/ includes synth/ ("synth/Voice.h"); formats/ may include engine'
check "an include of the editor from below is named" \
    grep -qF 'plugin/Look.h:1: upward include: plugin/ includes the editor ("ui/Theme.h")' <<<"$out"
check "a loop through three files is named once, from its first file" \
    said "include cycle: presets/A.h -> presets/B.h -> presets/C.h -> presets/A.h"
check "a file including itself is a loop" said "include cycle: state/Self.h -> state/Self.h"
check "each fault has its line" [ "$(lines '')" = 7 ]
check "the summary counts them" \
    grep -q '^include graph: 20 files, 27 includes (17 between project files), 2 upward includes, 1 framework includes in engine, synth, 2 cycles$' <<<"$out"

run bad --known engine/Fast.h:juce_core/juce_core.h --known plugin/Look.h:ui/Theme.h
check "known faults are reported as known" [ "$(lines 'known: ')" = 2 ]
check "and not as faults" [ "$(grep -c '^engine/Fast.h\|^plugin/Look.h' <<<"$out")" = 0 ]
check "the others still fail the check" [ "$rc" = 1 ]

run good --known engine/Table.h:juce_core/juce_core.h
check "a known fault that is gone fails the check" [ "$rc" = 1 ]
check "asking for it to be struck out" \
    said "known exception no longer found, strike it out: engine/Table.h:juce_core/juce_core.h"

# An older layout given as a chain: there the presets sat above the processor.
put old engine/Core.h '#include <cstdint>'
put old plugin/Processor.h '#include "engine/Core.h"' '#include "presets/Library.h"'
put old presets/Library.h '#include "plugin/Params.h"'
put old plugin/Params.h '#include <juce_core/juce_core.h>'
run old --layers 'engine<plugin<presets<ui' --pure engine
check "a chain of layers checks an older layout" \
    said 'plugin/Processor.h:2: upward include: plugin/ includes presets/ ("presets/Library.h"); plugin/ may include engine'
check "and only its faults" [ "$(lines 'plugin/')" = 1 ]
check "with its plain library alone" grep -q ' 0 framework includes in engine, 0 cycles$' <<<"$out"

checks_done
