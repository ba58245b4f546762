#!/usr/bin/env bash
# The main job: install what is missing, build Release, install the VST3 into ~/.vst3 and the
# LV2 into ~/.lv2, render a demo phrase and a tour of the factory presets with korva-render.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$root/scripts/install-deps.sh" build
mkdir -p "$root/out"
configure "$root/out/release" -DKORVA_BUILD_TESTS=OFF -DKORVA_BUILD_BENCH=OFF
cmake --build "$root/out/release" --target KorvaFm_VST3 KorvaFm_LV2 KorvaFm_Standalone korva-render korva-pack -j"$jobs"

artefacts="$root/out/release/plugin/KorvaFm_artefacts/Release"
bundle="$artefacts/VST3/KORVA FM.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/KORVA FM.vst3"
cp -r "$bundle" "$HOME/.vst3/"
lv2_bundle="$artefacts/LV2/KORVA FM.lv2"
mkdir -p "$HOME/.lv2"
rm -rf "$HOME/.lv2/KORVA FM.lv2"
cp -r "$lv2_bundle" "$HOME/.lv2/"

wav="$root/out/korva-demo.wav"
"$root/out/release/tools/korva-render" --out "$wav" --demo
tour="$root/out/korva-factory-tour.wav"
"$root/out/release/tools/korva-render" --out "$tour" --factory-tour >"$root/out/korva-factory-tour.txt"

echo
echo "VST3 plug-in:    $HOME/.vst3/KORVA FM.vst3"
echo "LV2 plug-in:     $HOME/.lv2/KORVA FM.lv2 ($(sed -n 's/^<\(.*\)>$/\1/p' "$lv2_bundle/manifest.ttl" | head -n 1))"
echo "Standalone app:  $artefacts/Standalone/KORVA FM"
echo "Demo WAV:        $wav"
echo "Factory tour:    $tour"
echo "                 (each preset for about 2.7 s; where each starts: out/korva-factory-tour.txt)"
