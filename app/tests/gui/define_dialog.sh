#!/usr/bin/env bash
# The Define window under a display: TAVIK_OPEN="ack,materials" shows its material page and
# TAVIK_OPEN="ack,define:0" its section page with the first section; the self-check's log of
# drawn texts must hold each page's headings, rows and buttons. Screenshots are kept as
# materials.png and sections.png in the output folder.
# Usage: define_dialog.sh TAVIK_EXECUTABLE OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
out=$2
. "$(dirname "$0")/lib.sh"
gui_begin "$out"

start materials "ack,materials"
grep -q "^window ▥ Definisi" "$out/materials/fonts.txt" || fail "materials: the Define window is not shown"
for t in "Material" "Penampang frame" "Nama" "Turunan" "fy = 250 MPa · fu = 410 MPa · E = 200 000 MPa · ν = 0,3" \
         "Ec = 4700√25\.0 = 23500 MPa · β1 = 0\.850 · fr = 0,62√fc' = 3\.10 MPa · εcu = 0,003" \
         "\+ Beton" "\+ Kayu" "Baja tulangan \(SNI 2052:2017\)" "fu 525 MPa · Es 200 000 MPa" "✔ OK"; do
  has_text materials "$t"
done

start sections "ack,define:0"
grep -q "^window ▥ Definisi" "$out/sections/fonts.txt" || fail "sections: the Define window is not shown"
for t in "\+ Baru" "▥ Pustaka" "   WF / I · .+ · A [0-9.]+ cm² · [0-9]+ elemen" "   Rectangle · .+ · A 1600\.0 cm² · [0-9]+ elemen" \
         "⇨ Pakai ke elemen terpilih \(0\)" "Properti" "I33" "[0-9.]+e[0-9]+ cm⁴|[0-9]+\.[0-9]{2} cm⁴" "✔ OK"; do
  has_text sections "$t"
done
echo "ok: the material and section pages of the Define window; screenshots in $out"
