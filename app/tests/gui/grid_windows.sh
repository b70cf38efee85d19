#!/usr/bin/env bash
# The grid and level editor and the skewed / radial grid window on the sample building, under a
# display: TAVIK_OPEN="ack,gridedit" and TAVIK_OPEN="ack,auxgrid"; the self-check's log of drawn
# texts must hold each window's panels, table headers, summary and buttons. Screenshots are kept
# as gridedit.png and auxgrid.png in the output folder.
# Usage: grid_windows.sh TAVIK_EXECUTABLE OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
out=$2
. "$(dirname "$0")/lib.sh"
gui_begin "$out"

start gridedit "ack,gridedit"
grep -q "^window Grid & level" "$out/gridedit/fonts.txt" || fail "gridedit: the grid window is not shown"
for t in "Grid X \(arah kiri–kanan\)" "Grid Y \(arah depan–belakang\)" "Level / lantai" "Nama" "Koordinat" "Jarak" \
         "Elevasi" "Tinggi tingkat" "Tambah" "Beri nama otomatis" "Terapkan" "Muat ulang dari model" \
         "Ubah jarak atau elevasi: .*" "[0-9]+ garis X · [0-9]+ garis Y · [0-9]+ level"; do
  has_text gridedit "$t"
done
grep -qF "Koordinat harus naik" "$out/gridedit/texts.txt" && fail "gridedit: the sample's grid fails the order check"

start auxgrid "ack,auxgrid"
grep -q "^window Grid miring / radial" "$out/auxgrid/fonts.txt" || fail "auxgrid: the window is not shown"
for t in "Untuk denah tidak beraturan: .*" "Nama" "Titik asal X, Y \(m\)" "Sudut putar \(°\)" "Jarak arah 1 \(m\)" \
         "Tinggi tingkat \(m\)" "Kolom" "Balok" "Pelat" "Titik grid: 4 × 3" "Simpan grid \(tampil di model\)" \
         "Buat kolom, balok, pelat"; do
  has_text auxgrid "$t"
done
echo "ok: the grid and level editor and the auxiliary-grid window; screenshots in $out"
