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

run() {  # run NAME PROJECT SCRIPT: one start of tavik on PROJECT up to its self-check report
  TAVIK_OPEN="$3" self_check "$out/$1" "$1" 120 "$2"
  cp "$out/$1/screenshot.png" "$out/$1.png"
}
has() { grep -qE "^text $2\$" "$out/$1/texts.txt" || fail "$1: no drawn text matching \"$2\""; }
lacks() { ! grep -qE "^text $2\$" "$out/$1/texts.txt" || fail "$1: drawn text matching \"$2\""; }

run beam "$out/concrete.tvq" "ack,member:4"
has beam "Ganti penampang:"
has beam "Ringkasan per zona"
has beam "Zona"
has beam "Langkah perhitungan \(SNI 2847:2019\)"
has beam "Besaran"
has beam "Rasio: [0-9]+\.[0-9]{3} — (TIDAK )?MEMENUHI"
has beam "Edit tulangan…"
has beam ".* — Tumpuan I — [0-9]+×[0-9]+"

run column "$out/concrete.tvq" "ack,member:0"
has column "Dimensi b × h"
has column "Tulangan memanjang"
has column "Diagram interaksi φPn – φMn"
has column "P \(kN\)"

run steel "$out/steel.tvq" "ack,member:4"
has steel "Pemeriksaan SNI 1729:2020 \(LRFD\)"
has steel "φ[ct]Pn = 0,9·F(cr|y)·Ag \[(E3|D2)\]"
has steel "Interaksi"
lacks steel "Edit tulangan…"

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
