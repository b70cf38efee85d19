#!/usr/bin/env bash
# Workflow tabs under a display: for each stage, TAVIK_OPEN="ack,mode:N" starts tavik on that
# stage; the self-check's log of the chrome's drawn texts must hold the stage's title and the
# captions of its ribbon groups, and the current step's button must be drawn in the accent teal
# (0, 133, 127) on the screenshot (greyed while the stage is locked). Screenshots are kept as tab-N.png in the output folder.
# Usage: chrome_tabs.sh TAVIK_EXECUTABLE OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
out=$2
. "$(dirname "$0")/lib.sh"
gui_begin "$out"

# Title and group captions of each stage, as the Indonesian screen shows them.
titles=("MODEL" "BEBAN" "VALIDASI" "ANALISA & DESAIN" "REVIEW" "LAPORAN & GAMBAR")
groups=(
  "Grid & level|Elemen|Ubah|Pilih|Definisi"
  "Gravitasi|Lateral|Kombinasi|Tampilan beban"
  "Validasi"
  "Jalankan|Pengaturan desain"
  "Hasil desain|Lihat & ubah keadaan (klik elemen)|Data & gaya dalam"
  "Laporan perhitungan|Gambar kerja"
)

for tab in 0 1 2 3 4 5; do
  TAVIK_OPEN="ack,mode:$tab" self_check "$out" "tab $tab"
  cp "$out/screenshot.png" "$out/tab-$tab.png"
  cp "$out/texts.txt" "$out/texts-$tab.txt"
  grep -qx "text ${titles[$tab]}" "$out/texts.txt" || fail "tab $tab: no stage title \"${titles[$tab]}\""
  IFS='|' read -ra captions <<<"${groups[$tab]}"
  for c in "${captions[@]}"; do
    grep -qxF "text $c" "$out/texts.txt" || fail "tab $tab: no group \"$c\""
  done
  read -r _ r g b < <(grep "^current_step " "$out/texts.txt") || fail "tab $tab: no current step drawn"
  if [ "$tab" -lt 5 ]; then
    [ "$r $g $b" = "0 133 127" ] || fail "tab $tab: current step is $r $g $b, not teal"
  else
    # REPORT & DRAWINGS is locked without design results: teal greyed by the disabled look
    [ "$r" -lt 20 ] && [ "$g" -gt 80 ] && [ $((g - b)) -lt 10 ] && [ $((b - g)) -lt 10 ] ||
      fail "tab $tab: current step is $r $g $b, not a greyed teal"
  fi
done
echo "ok: six stages with their groups and the teal current step; screenshots in $out"
