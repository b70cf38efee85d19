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

at_least() {  # at_least NAME R G B X0 Y0 N WHAT: pixels of that colour right of X0 and below Y0
  local n
  n=$("$lit" "$out/$1.png" "$2" "$3" "$4" "$5" "$6") || fail "$1: unreadable screenshot"
  [ "$n" -ge "$7" ] || fail "$1: only $n pixels of $8"
}

start design "ack,analyse,mode:3,selframe:0" "$out/review.tvq"
has_text design "2 · Ringkasan desain elemen( \(belum sah\))?"
has_text design "[0-9]+ gagal / [0-9]+"
has_text design "[0-9]+ lulus"
has_text design "[0-9]+ belum diperiksa"
has_text design "maks [0-9]+\.[0-9]{2}"
has_text design "Gaya dalam (K|B|BR)?[0-9]* ?#[0-9]+ — .+"
for d in "M3 \(kNm\)" "V2 \(kN\)" "N \(kN\)" "M2 \(kNm\)"; do
  has_text design "$d: max -?[0-9]+\.[0-9]+ / min -?[0-9]+\.[0-9]+"
done
# the diagrams in the right panel below its editors (x from 1230, y from 470 of the 1500 × 900
# window): four grey axes about 240 pixels long and the red minimum series, drawn over the blue
# maximum series of a single load case. The row colours are checked by the headless tests.
at_least design 160 160 160 1230 470 500 "the diagram axes"
at_least design 255 100 100 1230 470 100 "the diagram lines"

start review "ack,analyse,mode:4" "$out/review.tvq"
has_text review "Tampilan hasil"
has_text review "Deformasi"
has_text review "Reaksi"
has_text review "✂ Potongan melintang \(section cut\)…"
has_text review "max \|Uz\|"
has_text review "Persamaan"
has_text review "Gaya maks. per penampang"
has_text review "Desain beton"
lacks_text review "Mati"  # no meshed areas: no contour row

start report "ack,analyse,mode:5" "$out/review.tvq"
has_text report "📄 Pratinjau laporan"
has_text report "8 Kesimpulan dan butir verifikasi"
has_text report "Pilih bab & simpan…"
has_text report "Simpan DXF…"
has_text report "Simpan PDF…"
echo "ok: design summary, force diagrams, review sections and report sections; screenshots in $out"
