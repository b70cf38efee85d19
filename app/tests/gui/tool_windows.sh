#!/usr/bin/env bash
# The roof and design-preferences windows under a display: one start on the sample building with
# TAVIK_OPEN="ack,roof,prefs"; the drawn-text log must hold the roof window's heading and reaction title and
# the preference sections. The screenshot is kept as tool_windows.png in the output folder.
# Usage: tool_windows.sh TAVIK_EXECUTABLE OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
out=$2
. "$(dirname "$0")/lib.sh"
gui_begin "$out"

TAVIK_OPEN="ack,roof,prefs" self_check "$out" "roof and preferences"
cp "$out/screenshot.png" "$out/tool_windows.png"

# (the reaction table and the apply button at the roof window's foot lie below the screen's
# edge now that windows open below the ribbon: the headless AppUi test of the roof window on
# a taller screen checks them)
for t in "Rangka atap di balok ring (berbasis data)" "Reaksi per tumpuan kuda-kuda (kN) dan gaya angkat angkur" \
  "1  Material tulangan" "4  Sistem struktur & kekakuan retak" "6  Analisa: shell & beban hidup" \
  "SRPMK (khusus)" "Perubahan berlaku pada desain berikutnya (F5 = Analisa & Desain)."; do
  grep -qxF "text $t" "$out/texts.txt" || fail "no text \"$t\""
done
grep -q "^text ⚠ Atap: tidak ada balok ring" "$out/texts.txt" && fail "the sample building has no ring beams"
grep -qE "(^|[^A-Za-z])(nan|NaN|-?inf)([^A-Za-z]|$)" "$out/texts.txt" && fail "a text shows NaN"
echo "ok: the roof window with its reaction table and the design preferences; screenshot in $out"
