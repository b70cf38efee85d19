#!/usr/bin/env bash
# The design output windows under a display: TAVIK_OPEN="ack,design,tab:N,detail:0" analyses and
# designs the concrete fixture project and leaves the design results window open on tab N with
# the concrete detailing window; the screenshot driver draws the failing members window of a
# hand-written design with failing members. The log of drawn texts must hold each window's
# tables, the screenshots the sketch and verdict colours.
# Usage: design_windows.sh TAVIK_EXECUTABLE SCREENSHOT_DRIVER FIXTURE_PROJECT LIT_PIXELS OUTPUT_FOLDER.
# Skips (77) without a display.
set -uo pipefail
exe=$1
driver=$2
fixture=$3
lit=$4
out=$5
. "$(dirname "$0")/lib.sh"
gui_begin "$out"
"$fixture" concrete "$out/concrete.tvq" || fail "no concrete fixture file"

run() {  # run NAME SCRIPT: one start of tavik on the concrete project up to its self-check report
  TAVIK_OPEN="$2" self_check "$out/$1" "$1" 120 "$out/concrete.tvq"
  cp "$out/$1/screenshot.png" "$out/$1.png"
}
has() { grep -qE "^text $2\$" "$3" || fail "$1: no drawn text matching \"$2\""; }
lacks() { ! grep -qE "^text $2\$" "$3" || fail "$1: drawn text matching \"$2\""; }
count() {  # count PICTURE R G B: pixels of that colour
  "$lit" "$1" $2 $3 $4 || fail "$1: unreadable screenshot"
}

hint="Klik kode di tabel untuk menampilkan penampangnya; tanpa pilihan ditampilkan yang rasionya terbesar\\."

# Beams tab with its section panel, and the detailing window
run beams "ack,design,tab:0,detail:0"
t="$out/beams/texts.txt"
for s in "Balok" "Kolom" "Pelat" "Pondasi" "SRPMK & penyaluran" "Rekap per tipe" "Dinding geser" \
         "Elemen" "b×h" "Tumpuan I" "Lapangan" "Tumpuan J" "As atas/bawah mm²" "Penampang" \
         "ⓘ Detail perhitungan B[0-9]+ #[0-9]+" "Klik nama elemen untuk memilihnya di model." \
         "Detailing beton" "Excel" "Preferensi desain" "Mu− / Mu\+ \(kN·m\)" "[0-9]+D[0-9]+ / [0-9]+D[0-9]+"; do
  has beams "$s" "$t"
done
has beams "$hint" "$t"
lacks beams "Belum ada hasil desain." "$t"
n=$(count "$out/beams.png" 92 98 108); [ "$n" -ge 3000 ] || fail "beams: only $n pixels of the concrete sketches"

# Tab 5: the frame checks without a section panel
run checks "ack,design,tab:5"
t="$out/checks/texts.txt"
has checks "Geser kapasitas & pengekangan kolom \(§18.7.5, §18.7.6\)" "$t"
has checks "Panjang penyaluran & sambungan lewatan \(§25.4, §25.5, §18.8.5\)" "$t"
has checks "ldh kait \(mm\)" "$t"
lacks checks "$hint" "$t"

# The failing members window of the hand-written design
draw_scene failing_window
t="$out/failing_window.txt"
for s in "Warna lulus/gagal" "Hanya tampilkan yang gagal" "Jenis / penampang" "K1 #1" "Kayu KY8x12" \
         "A2" "Dinding" "1.500" "1.032"; do
  has failing_window "$s" "$t"
done
lacks failing_window "Semua elemen memenuhi \(rasio ≤ 1,0\)." "$t"
n=$(count "$out/failing_window.png" 235 45 45); [ "$n" -ge 10 ] || fail "failing: only $n pixels of the red ratios"
echo "ok: design results, detailing and failing members windows; screenshots in $out"
