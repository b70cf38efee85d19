#!/usr/bin/env bash
# The structure wizard under a display: one start with TAVIK_OPEN="ack,wizkind:5" (list position
# 5, the plane frame); the drawn-text log must hold the window's kind cards, the frame's form
# rows, the preview's counts line and the lower row. The screenshot is kept as wizard_window.png.
# Usage: wizard_window.sh TAVIK_EXECUTABLE OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
out=$2
. "$(dirname "$0")/lib.sh"
gui_begin "$out"

start wizard "ack,wizkind:5"
cp "$out/wizard.png" "$out/wizard_window.png"

for t in "Gedung/rumah tipikal \+ atap kuda-kuda" "Portal bidang \(2D\)" "Bentang \(pisah koma\) \(m\)" \
  "Ukuran awal" "Tumpuan dasar" "Joint: 9 · Elemen: 10" "✔ Buat model" "Batal"; do
  has_text wizard "$t"
done
lacks_text wizard "Belum tersedia di versi ini\."
echo "ok: the wizard window on the plane frame with its preview; screenshot in $out"
