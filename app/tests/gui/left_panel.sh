#!/usr/bin/env bash
# The left panel under a display: TAVIK_OPEN="ack,mode:N" starts tavik on the sample building
# in stage N; the self-check's log of drawn texts must hold the panel's content of that stage
# (tab bar, titles with counts, member-kind rows, run button, report sections).
# TAVIK_OPEN="ack,select" opens the select-by-criteria window, whose count line must be drawn.
# Screenshots are kept as panel-N.png and criteria.png in the output folder.
# Usage: left_panel.sh TAVIK_EXECUTABLE OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
out=$2
. "$(dirname "$0")/lib.sh"
gui_begin "$out"

# Per stage, the texts its left panel must draw (|-separated regular expressions).
expect=(
  "Struktur|Grup|Status|▾ .+|Level konstruksi \([0-9]+\)|Grid  \([0-9]+ × [0-9]+\)|▸ Kolom  \([0-9]+\)|▸ Balok  \([0-9]+\)|Tabel joint   \([0-9]+\)|Sembunyikan terpilih|Material \([0-9]+\)|Penampang \([0-9]+\)"
  "Kasus beban   \([0-9]+\)|Beban joint \(kN, kN·m\) — .+   \([0-9]+\)|Kombinasi beban   \([0-9]+\)"
  "[0-9]+ kesalahan|[0-9]+ peringatan"
  "Analisa & Desain \(F5\)"
  "Tampilan hasil|Respons kritis|Ringkasan|Tabel & laporan"
  "Laporan perhitungan|Gambar kerja"
)
for tab in 0 1 2 3 4 5; do
  start "panel-$tab" "ack,mode:$tab"
  IFS='|' read -ra texts <<<"${expect[$tab]}"
  for t in "${texts[@]}"; do has_text "panel-$tab" "$t"; done
done

start criteria "ack,select"
has_text criteria "Cocok: [0-9]+ elemen, 0 area, 0 joint"
has_text criteria "Pilih"
has_text criteria "Setel ulang"
grep -q "^window Seleksi gabungan kriteria" "$out/criteria/fonts.txt" || fail "criteria: the window is not shown"
echo "ok: the left panel of six stages and the criteria window; screenshots in $out"
