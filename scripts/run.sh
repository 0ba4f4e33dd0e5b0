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
info="$(LV2_PATH="$lv2_folder" lv2info "$uri")"
grep -P "^\t(Name|Class|Author|Author Homepage):" <<<"$info"
# Each port block starts with "Port N:"; count the audio ports by direction.
awk '/^\tPort [0-9]+:/ { audio = 0; dir = "" }
     /AudioPort/ { audio = 1 }
     /InputPort/ { dir = "in" }
     /OutputPort/ { dir = "out" }
     /Symbol:/ { if (audio && dir == "in") ins++; if (audio && dir == "out") outs++ }
     END { printf "\tAudio ports:       %d in, %d out\n", ins, outs }' <<<"$info"
echo "	Parameters:        $(grep -c "a lv2:Parameter" "$bundle/dsp.ttl") automatable controls:"
grep -A2 "a lv2:Parameter" "$bundle/dsp.ttl" | sed -n 's/.*rdfs:label "\(.*\)".*/\1/p' | paste -sd, - |
    sed 's/,/, /g' | fold -s -w 80 | sed 's/^/\t  /'

renderer="$build/tools/render/nimbra-render"
demo="$root/out/nimbra-demo.wav"
preset="${NIMBRA_DEMO_PRESET:-Grain Cloud}"
mkdir -p "$root/out"
echo
echo "Rendering the built-in demo phrase through the factory preset \"$preset\"..."
"$renderer" --preset "$preset" --output "$demo"
echo "Demo rendered: $demo"
