#!/usr/bin/env bash
# The seismic window under a display: TAVIK_OPEN="ack,newproj,seismicdlg" opens it on a new project; the
# drawn-text log must hold its headings and the site coefficients of Ss 0.6, S1 0.3, SD, II, and
# the screenshot the spectrum curve's blue. The picture is kept as seismic.png in the output folder.
# Usage: lateral_windows.sh TAVIK_EXECUTABLE LIT_PIXELS OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
lit=$2
out=$3
. "$(dirname "$0")/lib.sh"
gui_begin "$out"

TAVIK_OPEN="ack,newproj,seismicdlg" self_check "$out" "seismic window"
cp "$out/screenshot.png" "$out/seismic.png"

grep -q "^window .*Beban gempa SNI 1726:2019" "$out/fonts.txt" || fail "the seismic window is not shown"
for t in "Parameter lokasi" "Sistem penahan gaya gempa" "R · Ω0 · Cd" "Ct · x · ρ" \
  "Fa / Fv" "1.320 / 2.000" "0.792 / 0.600 g" "0.528 / 0.400 g" "D · 1" "1.40"; do
  grep -qxF "text $t" "$out/texts.txt" || fail "no text \"$t\""
done
grep -qE "(^|[^A-Za-z])(nan|NaN|-?inf)([^A-Za-z]|$)" "$out/texts.txt" && fail "a text shows NaN"
# the curve, 560 points across and 2 wide, right of the parameter column and below the title bars
n=$("$lit" "$out/seismic.png" 70 160 255 520 160)
[ "${n:-0}" -gt 800 ] || fail "spectrum curve: $n blue pixels"
echo "ok: the seismic window with its spectrum ($n curve pixels); screenshot in $out"
