#!/usr/bin/env bash
# The Define window's slab and foundation pages and the steel profile library under a display,
# drawn by the screenshot driver: "ack,define:0" switched to page 2 and to page 3, and the
# library searched for "wf". The drawn texts must hold each page's headers, rows and buttons;
# the pictures are kept as define_slabs.png, define_foundations.png and steel_library.png.
# Usage: define_pages.sh DRIVER OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
driver=$1
out=$2
. "$(dirname "$0")/lib.sh"
gui_begin "$out"

# has SCENE TEXT: a drawn text of SCENE equal to TEXT
has() { grep -qxF "text $2" "$out/$1.txt" || fail "$1: no text \"$2\""; }
# lacks SCENE PATTERN: no drawn text of SCENE matches the extended regular expression
lacks() { grep -qE "^text $2" "$out/$1.txt" && fail "$1: a text matches \"$2\""; return 0; }

draw_scene define_slabs
for t in "Nama" "Tipe" "Material" "t (mm)" "Tulangan" "s (mm)" "Cek" "ks tanah (kN/m³)" "D10" "🗐" "×" \
         "+ Pelat" "Assign" "✔ OK"; do
  has define_slabs "$t"
done

draw_scene define_foundations
# the default pile D 400 × 12 m, driven, in 20 m of N 20 (Meyerhof, worked in the unit tests):
# Qp = 1005 kN, Qs = 603 kN, Qa = 643 kN, tension 201 kN
for t in "Pondasi bawaan (tumpuan tanpa definisi)" \
         "Meyerhof (SNI 8460): Qp = 1005 kN, Qs = 603 kN, SF 2.5 → Qa = 643 kN; tarik Qs/3 = 201 kN" \
         "D (mm)" "L (m)" "Qa/tiang (kN, 0 = dari N-SPT)" "qa (kPa) / Qa (kN)" "n tiang (0 = otomatis)" "D / L tiang" \
         "D16" "D19" "+ Telapak" "+ Pile cap" "Pilih semua tumpuan" "Assign ke joint dipilih:" "F1" "PC2" "✔ OK"; do
  has define_foundations "$t"
done
lacks define_foundations "qa \(kPa\)$"  # the footing's field is hidden while piles are chosen

draw_scene steel_library
for t in "Keluarga" "Nama" "A (cm²)" "I33 (cm⁴)" "WF 300×150×6.5×9" "45.33" "6933" "+ Tambah" "Impor pustaka JSON…"; do
  has steel_library "$t"
done
lacks steel_library "H 100×100"  # "wf" is in no H-Beam name or family
echo "ok: the slab and foundation pages and the steel library; screenshots in $out"
