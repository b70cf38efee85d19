#!/usr/bin/env bash
# The review and report sections under a display, on a small analysed and designed fixture
# (failing beams, passing columns, a timber brace not checked):
#   ANALYSIS & DESIGN with member 0 selected: the design summary's pass, fail and not-checked
#     rows and the member's four force diagrams in the right panel;
#   REVIEW: the summary again and the result display, critical responses, summary and table
#     sections;
#   REPORT & DRAWINGS: the chapters, and the drawing card without sheets.
# Usage: review_panels.sh TAVIK_EXECUTABLE FIXTURE_PROJECT LIT_PIXELS OUTPUT_FOLDER.
# Skips (77) without a display.
set -uo pipefail
exe=$1
fixture=$2
lit=$3
out=$4
. "$(dirname "$0")/lib.sh"
gui_begin "$out"
"$fixture" review "$out/review.tvq" || fail "no review fixture file"

run() {  # run NAME SCRIPT: one start of tavik on the fixture up to its self-check report
  TAVIK_OPEN="$2" self_check "$out/$1" "$1" 120 "$out/review.tvq"
  cp "$out/$1/screenshot.png" "$out/$1.png"
}
has() { grep -qE "^text $2\$" "$out/$1/texts.txt" || fail "$1: no drawn text matching \"$2\""; }
lacks() { ! grep -qE "^text $2\$" "$out/$1/texts.txt" || fail "$1: drawn text matching \"$2\""; }
at_least() {  # at_least NAME R G B X0 Y0 N WHAT: pixels of that colour right of X0 and below Y0
  local n
  n=$("$lit" "$out/$1.png" "$2" "$3" "$4" "$5" "$6") || fail "$1: unreadable screenshot"
  [ "$n" -ge "$7" ] || fail "$1: only $n pixels of $8"
}

run design "ack,analyse,mode:3,selframe:0"
has design "2 · Ringkasan desain elemen( \(belum sah\))?"
has design "[0-9]+ gagal / [0-9]+"
has design "[0-9]+ lulus"
has design "[0-9]+ belum diperiksa"
has design "maks [0-9]+\.[0-9]{2}"
has design "Gaya dalam — .+"
for d in "M3 \(kNm\)" "V2 \(kN\)" "N \(kN\)" "M2 \(kNm\)"; do
  has design "$d: max -?[0-9]+\.[0-9]+ / min -?[0-9]+\.[0-9]+"
done
# the diagrams in the right panel below its editors (x from 1230, y from 470 of the 1500 × 900
# window): four grey axes about 240 pixels long and the red minimum series, drawn over the blue
# maximum series of a single load case. The row colours are checked by the headless tests.
at_least design 160 160 160 1230 470 500 "the diagram axes"
at_least design 255 100 100 1230 470 100 "the diagram lines"

run review "ack,analyse,mode:4"
has review "Tampilan hasil"
has review "Deformasi"
has review "Reaksi"
has review "✂ Potongan melintang \(section cut\)…"
has review "max \|Uz\|"
has review "Persamaan"
has review "Gaya maks. per penampang"
has review "Desain beton"
lacks review "Mati"  # no meshed areas: no contour row

run report "ack,analyse,mode:5"
has report "📄 Pratinjau laporan"
has report "8 Kesimpulan dan butir verifikasi"
has report "Pilih bab & simpan…"
has report "Simpan DXF…"
has report "Simpan PDF…"
echo "ok: design summary, force diagrams, review sections and report sections; screenshots in $out"
