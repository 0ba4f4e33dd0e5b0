#!/usr/bin/env bash
# The main job: install what is missing, build in Release, install the LV2 bundle into the
# user's LV2 folder, show what a host sees of Nimbra, and render a demo through it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NIMBRA_BUILD_DIR:-$root/build}"

"$root/scripts/install-dependencies.sh"
NIMBRA_CMAKE_ARGS="-DNIMBRA_BUILD_TESTS=OFF -DNIMBRA_BUILD_BENCHMARKS=OFF" "$root/scripts/build.sh"

artefacts="$build/Nimbra_artefacts/Release"
bundle="$artefacts/LV2/Nimbra.lv2"
standalone="$artefacts/Standalone/Nimbra"
uri="$(sed -n 's/^<\(https:[^>]*nimbra\)>$/\1/p' "$bundle/manifest.ttl" | head -n 1)"

lv2_folder="$HOME/.lv2"
mkdir -p "$lv2_folder"
rm -rf "$lv2_folder/Nimbra.lv2"
cp -r "$bundle" "$lv2_folder/"

echo
echo "LV2 bundle:      $lv2_folder/Nimbra.lv2 (built at $bundle)"
echo "Standalone app:  $standalone"
if [ -d "$artefacts/VST3/Nimbra.vst3" ]; then
    echo "VST3 bundle:     $artefacts/VST3/Nimbra.vst3"
fi
echo "LV2 URI:         $uri"
echo
echo "What a host sees (lv2info):"
LV2_PATH="$lv2_folder" lv2info "$uri" |
    grep -E "^\s+(Name|Class|Author|Required Features|Extension Data):|Symbol:\s+audio_" || true
parameters=$(grep -c "a lv2:Parameter" "$bundle/dsp.ttl" || true)
echo "    Parameters: $parameters automatable controls"
grep -A2 "a lv2:Parameter" "$bundle/dsp.ttl" | sed -n 's/.*rdfs:label "\(.*\)".*/      \1/p'

renderer="$build/tools/render/nimbra-render"
if [ -x "$renderer" ]; then
    demo="$root/out/nimbra-demo.wav"
    mkdir -p "$root/out"
    echo
    "$renderer" ${NIMBRA_DEMO_ARGS:-} --output "$demo"
    echo "Demo rendered: $demo"
fi
