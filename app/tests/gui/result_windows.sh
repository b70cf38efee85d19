#!/usr/bin/env bash
# The section cut and member force diagram windows under a display, on the sample building after
# analysis and design ("ENVELOPE" shown):
#   TAVIK_OPEN="ack,cut:2:1.5": the plane row, the storey quick buttons, the resultant table with
#     its "max " and "min " blocks, one moment reference line and the note;
#   TAVIK_OPEN="ack,diag:0": the six diagrams of member 0 in both envelope halves with their
#     extreme labels, the span deflection line and the envelope note.
# Screenshots kept as cut.png and diag.png. The numbers are checked by the headless tests.
# Usage: result_windows.sh TAVIK_EXECUTABLE LIT_PIXELS OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
lit=$2
out=$3
. "$(dirname "$0")/lib.sh"
gui_begin "$out"

at_least() {  # at_least NAME R G B N WHAT: pixels of that colour in the screenshot
  local n
  n=$("$lit" "$out/$1.png" "$2" "$3" "$4") || fail "$1: unreadable screenshot"
  [ "$n" -ge "$5" ] || fail "$1: only $n pixels of $6"
}
num='-?[0-9]+(\.[0-9]+)?(e-?[0-9]+)?'

start cut "ack,cut:2:1.5"
has_text cut "Bidang potong tegak lurus sumbu"
has_text cut "Cepat:"
has_text cut "antar lantai 1"
has_text cut "Kasus / kombinasi: ENVELOPE"
has_text cut "Fx \[kN\]"
has_text cut "Mz \[kN·m\]"
has_text cut "max Elemen rangka \([1-9][0-9]*\)"
has_text cut "max Total"
has_text cut "min Total"
has_text cut "Titik acuan momen: \($num, $num, 1\.50\) m"
has_text cut "Hasil = aksi bagian bawah pada bagian atas.*"
has_text cut "Rincian per elemen"
[ "$(grep -c '^text Titik acuan momen' "$out/cut/texts.txt")" -eq 1 ] || fail "cut: not one moment reference line"
lacks_text cut "Jalankan analisa dahulu\."

start diag "ack,diag:0"
for c in "N \[kN\]" "V2 \[kN\]" "V3 \[kN\]" "T \[kN·m\]" "M2 \[kN·m\]" "M3 \[kN·m\]"; do has_text diag "$c"; done
has_text diag "ENVELOPE"
has_text diag "$num @ $num"
has_text diag "Lendutan bentang \(terhadap garis tumpuan\): $num mm @ $num m   \(L/([0-9]+|inf)\)"
has_text diag "Tabel nilai di tiap stasiun"
has_text diag "Kombinasi envelope: biru = batas atas, oranye = batas bawah; tabel menampilkan nilai terbesar\."
lacks_text diag "Elemen tidak ada\."
at_least diag 255 150 60 500 "the lower-bound series"

for f in cut diag; do
  grep -qE "(^|[^A-Za-z/])(nan|NaN|-?inf)([^A-Za-z]|$)" "$out/$f/texts.txt" && fail "$f: a text shows NaN"
done
echo "ok: the section cut and member force diagram windows; screenshots in $out"
