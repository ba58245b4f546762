#!/usr/bin/env bash
# Makes the pictures of docs/manual.md (docs/manual/*.png) from the real editor on a virtual
# display: the editor's pages as the screenshot test draws them, the contact sheets of
# korva-sheet and the Standalone app's window. Builds what it needs in BUILD_DIR when missing.
#   docs/make-manual-pictures.sh [BUILD_DIR]    (default out/test, after scripts/build.sh or scripts/test.sh)
#   docs/make-manual-pictures.sh --list         the pictures it makes, one file name a line
# Needs xvfb-run, xwininfo (x11-utils) and import/convert (imagemagick).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The pictures: file name, source (screens/, sheet/ or standalone/ of the work folder) and the
# part of it to keep (an ImageMagick geometry, "-" for all of it). Crops are in pixels of the
# 100 % pictures; the editor's panel is 900 x 560.
pictures=(
    "editor-korva.png   screens/editor-100-korva.png          -"
    "editor-op.png      screens/editor-100-op.png             -"
    "editor-lfo.png     screens/editor-100-lfo.png            -"
    "editor-alg.png     screens/editor-100-alg.png            -"
    "header.png         screens/editor-100-korva.png          900x84+0+0"
    "type-column.png    screens/editor-100-korva.png          240x460+12+88"
    "sound-spatial.png  screens/editor-100-korva.png          536x136+260+384"
    "out-column.png     screens/editor-100-korva.png          88x460+800+88"
    "preset-bar.png     sheet/sections/preset-bar-100.png     344x412+180+42"
    "preset-menu.png    sheet/sections/preset-menu-100.png    256x186+178+40"
    "xy-pad-dots.png    sheet/sections/xy-pad-100.png         472x240+254+56"
    "waves.png          sheet/sections/waves-100.png          896x144+14+42"
    "preset-search.png  sheet/sections/preset-search-100.png  512x264+10+40"
    "settings-menu.png  sheet/sections/settings-menu-100.png  460x170+16+40"
    "standalone.png     standalone/standalone-100.png         -"
)

if [ "${1:-}" = --list ]; then
    for p in "${pictures[@]}"; do
        read -r name _ <<<"$p"
        echo "$name"
    done
    exit 0
fi

build=${1:-out/test}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
out="$root/docs/manual"
tests="$build/tests/korva_tests"
sheet="$build/tools/korva-sheet"
app="$build/plugin/KorvaFm_artefacts/Release/Standalone/KORVA FM"

for tool in xvfb-run xwininfo import convert; do
    command -v "$tool" >/dev/null || { echo "make-manual-pictures: $tool is missing (xvfb, x11-utils, imagemagick)" >&2; exit 1; }
done

# Only what is missing is built; a configured build folder is needed for that.
missing=()
[ -x "$tests" ] || missing+=(korva_tests)
[ -x "$sheet" ] || missing+=(korva-sheet)
[ -x "$app" ] || missing+=(KorvaFm_Standalone)
if [ ${#missing[@]} -gt 0 ]; then
    if [ ! -f "$build/CMakeCache.txt" ]; then
        echo "make-manual-pictures: $build is not a build folder; run scripts/test.sh (or scripts/build.sh with out/release) first" >&2
        exit 1
    fi
    echo "== building ${missing[*]} in $build"
    cmake --build "$build" --target "${missing[@]}" -j"$(nproc)"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A home of its own: no stored window size, English help texts.
mkdir -p "$work/home/.config" "$work/screens"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LC_MESSAGES LANGUAGE

echo "== the editor's pages"
(cd "$work/screens" && xvfb-run -a -s "-screen 0 1920x1080x24" "$tests" \
    --gtest_filter='Scales/EditorScreenshots.EveryPageMatchesTheLayoutTable/at100' >"$work/screens.log" 2>&1) ||
    { cat "$work/screens.log" >&2; echo "make-manual-pictures: the editor screenshot test failed" >&2; exit 1; }
mv "$work/screens/ui-test-images/"*.png "$work/screens/"

echo "== the contact sheets"
xvfb-run -a -s "-screen 0 1920x1080x24" "$sheet" --out "$work/sheet" >"$work/sheet.log" 2>&1 ||
    { cat "$work/sheet.log" >&2; echo "make-manual-pictures: korva-sheet failed" >&2; exit 1; }

echo "== the Standalone window"
bash "$root/tests/host/standalone-screenshot.sh" "$app" "$work/standalone" >"$work/standalone.log" 2>&1 ||
    { cat "$work/standalone.log" >&2; echo "make-manual-pictures: the Standalone picture failed" >&2; exit 1; }

mkdir -p "$out"
rm -f "$out"/*.png
for p in "${pictures[@]}"; do
    read -r name source crop <<<"$p"
    [ -f "$work/$source" ] || { echo "make-manual-pictures: $source was not made" >&2; exit 1; }
    args=()
    [ "$crop" = - ] || args=(-crop "$crop" +repage)
    # 256 colours keep a page near 50 kB and look the same; without dates or other text chunks
    # the same pictures give the same bytes.
    convert "$work/$source" "${args[@]}" -strip +dither -colors 256 -define png:exclude-chunks=date,time \
        "PNG8:$out/$name"
    echo "docs/manual/$name ($(identify -format '%wx%h' "$out/$name"))"
done
