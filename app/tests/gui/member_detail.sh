#!/usr/bin/env bash
# The member design detail window under a display: TAVIK_OPEN="ack,member:N" analyses and
# designs a small fixture project and opens the window of member N. On the concrete frame the
# beam (4) and the column (0) views, on the steel frame the steel view (4): the log of drawn
# texts must hold their tables and sketch texts, and the screenshot the sketch colours.
# Usage: member_detail.sh TAVIK_EXECUTABLE FIXTURE_PROJECT LIT_PIXELS OUTPUT_FOLDER.
# Skips (77) without a display.
set -uo pipefail
exe=$1
fixture=$2
lit=$3
out=$4
. "$(dirname "$0")/lib.sh"
gui_begin "$out"
"$fixture" concrete "$out/concrete.tvq" || fail "no concrete fixture file"
"$fixture" steel "$out/steel.tvq" || fail "no steel fixture file"

start beam "ack,member:4" "$out/concrete.tvq"
has_text beam "Ganti penampang:"
has_text beam "Ringkasan per zona"
has_text beam "Zona"
has_text beam "Langkah perhitungan \(SNI 2847:2019\)"
has_text beam "Besaran"
has_text beam "Rasio: [0-9]+\.[0-9]{3} — (TIDAK )?MEMENUHI"
has_text beam "Edit tulangan…"
has_text beam ".* — Tumpuan I — [0-9]+×[0-9]+"

start column "ack,member:0" "$out/concrete.tvq"
has_text column "Dimensi b × h"
has_text column "Tulangan memanjang"
has_text column "Diagram interaksi φPn – φMn"
has_text column "P \(kN\)"

start steel "ack,member:4" "$out/steel.tvq"
has_text steel "Pemeriksaan SNI 1729:2020 \(LRFD\)"
has_text steel "φ[ct]Pn = 0,9·F(cr|y)·Ag \[(E3|D2)\]"
has_text steel "Interaksi"
lacks_text steel "Edit tulangan…"

# the sketches in the dark palette: concrete (92, 98, 108) on the beam and the column, steel
# (70, 120, 175) on the steel member, the strength curve (80, 200, 235) of the column's diagram
count() {  # count NAME R G B: pixels of that colour in run NAME's screenshot
  "$lit" "$out/$1.png" $2 $3 $4 || fail "$1: unreadable screenshot"
}
n=$(count beam 92 98 108); [ "$n" -ge 2000 ] || fail "beam: only $n pixels of the concrete sketch"
n=$(count column 92 98 108); [ "$n" -ge 2000 ] || fail "column: only $n pixels of the concrete sketch"
n=$(count column 80 200 235); [ "$n" -ge 100 ] || fail "column: only $n pixels of the strength curve"
n=$(count steel 70 120 175); [ "$n" -ge 1000 ] || fail "steel: only $n pixels of the steel sketch"
echo "ok: beam, column and steel views with their sketches; screenshots in $out"
