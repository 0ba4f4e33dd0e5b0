#!/usr/bin/env bash
# Runs nimbra-render in a private scratch folder. Usage: render_tool_tests.sh <tool> <case>
set -u
tool="$1"
test_case="$2"
work="$(mktemp -d /tmp/nimbra-render-test-XXXXXX)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"
cd "$work" || exit 1

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Prints "channels rate frames" of a WAV file.
wav_shape() {
    python3 -c 'import sys, wave
w = wave.open(sys.argv[1])
print(w.getnchannels(), w.getframerate(), w.getnframes())' "$1"
}

# Writes a mono 16-bit WAV of a decaying 440 Hz tone.
write_mono_wav() {
    python3 -c 'import sys, wave, math, struct
rate, n = int(sys.argv[2]), int(sys.argv[3])
w = wave.open(sys.argv[1], "wb")
w.setnchannels(1); w.setsampwidth(2); w.setframerate(rate)
w.writeframes(b"".join(struct.pack("<h", int(12000 * math.exp(-3 * i / rate) * math.sin(2 * math.pi * 440 * i / rate))) for i in range(n)))
w.close()' "$1" "$2" "$3"
}

# Expects a failing run: non-zero exit, one clear error line, and no output file.
expect_error() {
    local description="$1" expected_text="$2" output="$3"
    shift 3
    local stderr_text
    stderr_text="$("$tool" "$@" 2>&1 >/dev/null)"
    local status=$?
    [ "$status" -ne 0 ] || fail "$description: exit status 0"
    [ "$(printf '%s\n' "$stderr_text" | wc -l)" -eq 1 ] || fail "$description: not one line: $stderr_text"
    case "$stderr_text" in
        *"error: "*"$expected_text"*) ;;
        *) fail "$description: unexpected message: $stderr_text" ;;
    esac
    [ ! -e "$output" ] || fail "$description: left $output behind"
    if ls "$work" | grep -q -v -E '^(home|input\.wav|input\.sum|garbage\.wav)$'; then
        fail "$description: left files behind: $(ls "$work")"
    fi
}

case "$test_case" in
reproducible)
    "$tool" --seed 5 --tail 2 -o first.wav >/dev/null || fail "first render"
    "$tool" --seed 5 --tail 2 -o second.wav >/dev/null || fail "second render"
    "$tool" --seed 6 --tail 2 -o other.wav >/dev/null || fail "other-seed render"
    cmp -s first.wav second.wav || fail "same seed gave different files"
    cmp -s first.wav other.wav && fail "a different seed gave the identical file"
    # Default: the demo lands in the working folder and the tool says where.
    message="$("$tool" --tail 0)"
    [ -f nimbra-demo.wav ] || fail "no nimbra-demo.wav by default"
    case "$message" in *"$work/nimbra-demo.wav"*) ;; *) fail "no path in: $message" ;; esac
    ;;
input_files)
    write_mono_wav mono.wav 44100 22050
    "$tool" --tail 1 --block-size 100 mono.wav >/dev/null || fail "mono render"
    [ "$(wav_shape mono-nimbra.wav)" = "1 44100 66150" ] ||
        fail "mono output shape: $(wav_shape mono-nimbra.wav)"

    "$tool" --tail 0 -o stereo.wav >/dev/null || fail "demo render"
    "$tool" --set grainSize=250 --set rateSync=3 --tail 0.5 -o processed.wav stereo.wav \
        >/dev/null || fail "stereo render"
    read -r channels rate frames <<<"$(wav_shape stereo.wav)"
    [ "$(wav_shape processed.wav)" = "2 48000 $((frames + 24000))" ] ||
        fail "stereo output shape: $(wav_shape processed.wav), input $channels $rate $frames"
    # The default tail is the reported 8 seconds.
    "$tool" -o default-tail.wav stereo.wav >/dev/null || fail "default tail render"
    [ "$(wav_shape default-tail.wav)" = "2 48000 $((frames + 384000))" ] ||
        fail "default tail shape: $(wav_shape default-tail.wav)"
    ;;
errors)
    "$tool" --tail 0 -o input.wav >/dev/null || fail "making the input"
    sha256sum input.wav >input.sum
    expect_error "unknown parameter" "unknown parameter 'grainSise'" out.wav \
        --set grainSise=250 -o out.wav
    expect_error "not a number" "not a number" out.wav --set grainSize=big -o out.wav
    expect_error "nan is not a number" "not a number" out.wav --set mix=nan -o out.wav
    expect_error "missing input" "not found" missing-nimbra.wav missing.wav
    printf 'not audio at all' >garbage.wav
    expect_error "unreadable input" "cannot read audio" garbage-nimbra.wav garbage.wav
    rm -f garbage.wav
    expect_error "overwriting the input" "refusing to overwrite" none.wav input.wav -o input.wav
    sha256sum -c --quiet input.sum || fail "the input file changed"
    expect_error "bad block size" "block size" out.wav --block-size 0 -o out.wav
    ;;
presets)
    # A preset renders exactly like its values given one by one.
    pulse_dust="--set transform=62 --set grainSize=92 --set grainRate=12 --set density=3
        --set position=20 --set jitter=20 --set drift=34 --set reverse=8 --set spread=62
        --set feedback=0 --set smooth=72 --set captureLength=3 --set rateSync=3 --set width=132
        --set hpf=55 --set lpf=9800 --set motion=8 --set diffuse=12 --set space=8
        --set spaceSize=46 --set color=12"
    # shellcheck disable=SC2086
    "$tool" --tail 1 -o by-values.wav $pulse_dust >/dev/null || fail "render by values"
    "$tool" --tail 1 -o by-preset.wav --preset "Pulse Dust" >/dev/null || fail "preset render"
    "$tool" --tail 1 -o plain.wav >/dev/null || fail "plain render"
    cmp -s by-values.wav by-preset.wav || fail "--preset 'Pulse Dust' differs from its values"
    cmp -s plain.wav by-preset.wav && fail "--preset changed nothing"
    # --set applies on top of the preset.
    # shellcheck disable=SC2086
    "$tool" --tail 1 -o values-mix.wav $pulse_dust --set mix=40 >/dev/null || fail "values+mix"
    "$tool" --tail 1 -o preset-mix.wav --preset "Pulse Dust" --set mix=40 >/dev/null ||
        fail "preset+mix"
    cmp -s values-mix.wav preset-mix.wav || fail "--set after --preset was not applied on top"

    # A user preset of that name, from the preset folder in the home directory.
    folder="$HOME/Library/Application Support/VeskerAudio/Nimbra/version_1.0.1/Presets"
    mkdir -p "$folder"
    cat >"$folder/Warm Pad 2.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PARAMETERS uiCurrentPresetName="Warm Pad #2">
  <PARAM id="grainSize" value="300.0"/>
  <PARAM id="transform" value="80.0"/>
  <PARAM id="output" value="12.0"/>
</PARAMETERS>
XML
    "$tool" --tail 1 -o user.wav --preset "Warm Pad #2" >/dev/null || fail "user preset render"
    "$tool" --tail 1 -o user-values.wav --set grainSize=300 --set transform=80 >/dev/null ||
        fail "user preset values render"
    # Like the menu, a user preset keeps the output level.
    cmp -s user.wav user-values.wav || fail "user preset render differs from its values"
    rm -f ./*.wav

    expect_error "unknown preset" "unknown preset 'deep space'" out.wav \
        --preset "deep space" -o out.wav
    expect_error "missing preset name" "missing preset name" out.wav -o out.wav --preset
    ;;
*)
    fail "unknown test case $test_case"
    ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo "ok: $test_case"
