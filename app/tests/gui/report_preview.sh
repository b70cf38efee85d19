#!/usr/bin/env bash
# The report preview of the sample building "Contoh portal 3D" in the central area of REPORT &
# DRAWINGS, built by the start-up words (analysed and designed on the way): the refresh and action
# rows without the stale hint, the cover's heading, the sign-off heading and table on the light
# page; then, drawn by the screenshot driver with the page scrolled to its first picture, that
# picture, and the preview saved from its action row as PDF and Word, read back by qpdf,
# pdftotext and python-docx.
# Usage: report_preview.sh TAVIK DRIVER LIT_PIXELS OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
driver=$2
lit=$3
out=$4
. "$(dirname "$0")/lib.sh"
gui_begin "$out"

at_least() {  # at_least NAME R G B N WHAT: pixels of that colour right of the left panel
  local n
  n=$("$lit" "$out/$1.png" "$2" "$3" "$4" 320 0) || fail "$1: unreadable screenshot"
  [ "$n" -ge "$5" ] || fail "$1: only $n pixels of $6"
}

# The sample is analysed, designed and its whole report written and rasterised in one frame, and
# the driver also saves it twice: under a loaded machine that takes minutes, so the waits are longer
# than the shared helpers' own.
TAVIK_OPEN="ack,mode:5,repprev" self_check "$out/preview" preview 300
cp "$out/preview/screenshot.png" "$out/preview.png"
has_text preview "Perbarui pratinjau"
has_text preview "Simpan PDF"
has_text preview "Simpan Word"
has_text preview "Cetak"
lacks_text preview "Model berubah sejak pratinjau dibuat — perbarui."
has_text preview "Judul dokumen"                                          # the sign-off table
has_text preview "Laporan Perhitungan Struktur — Contoh portal 3D"
at_least preview 245 245 242 200000 "the page"                              # light under the dark theme
at_least preview 20 70 130 400 "the headings"                               # the cover's and the sign-off's

mkdir -p "$out/data"
XDG_DATA_HOME="$out/data" timeout 360 env -u TAVIK_OPEN -u TAVIK_SELF_CHECK "$driver" report_preview_central "$out" ||
  fail "report_preview_central: driver exit status $?"
[ -s "$out/report_preview_central.png" ] || fail "report_preview_central: no picture"
# the same preview saved from its action row: read back by qpdf, pdftotext and python-docx
pdf="$out/Laporan.pdf" docx="$out/Laporan.docx"
[ -s "$pdf" ] && [ -s "$docx" ] || fail "the preview was not saved as Laporan.pdf and Laporan.docx"
qpdf --check "$pdf" >"$out/qpdf.txt" 2>&1 || fail "qpdf --check: $(tail -n 3 "$out/qpdf.txt")"
pdftotext "$pdf" "$out/Laporan.txt" || fail "pdftotext failed"
grep -q "LAPORAN PERHITUNGAN STRUKTUR" "$out/Laporan.txt" || fail "no cover heading in the PDF's text"
/usr/bin/python3 -c 'import sys, docx; d = docx.Document(sys.argv[1]); assert d.paragraphs and d.tables' "$docx" ||
  fail "python-docx cannot read Laporan.docx"
# the model's members in the modelling chapter's view (#1f5fa8), or any report chart's ink
picture=$("$lit" "$out/report_preview_central.png" 31 95 168 320 0) || fail "probe failed"
[ "$picture" -ge 200 ] || fail "no picture on the scrolled page ($picture pixels of its colour)"
echo "ok: the sample's report preview in the central area; screenshots in $out"
