#!/usr/bin/env bash
# Colour modes on screen: TAVIK_OPEN="ack,color:3" shows the sample model coloured by section,
# "ack,color:8" designs it and colours it by design ratio. The log of drawn texts must hold the
# legend's title and rows, and the screenshot the members in their (shaded) legend colours.
# Usage: view_colours.sh TAVIK_EXECUTABLE LIT_PIXELS OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
lit=$2
out=$3
. "$(dirname "$0")/lib.sh"
gui_begin "$out"

run() {  # run NAME SCRIPT: one start of tavik up to its self-check report
  TAVIK_OPEN="$2" self_check "$out/$1" "$1" 120
  cp "$out/$1/screenshot.png" "$out/$1.png"
}

has() { grep -qxF "text $2" "$out/$1/texts.txt" || fail "$1: no drawn text \"$2\""; }

# by section: the legend title, and the first palette colour (86, 156, 214) on the members
run section "ack,color:3"
has section "Penampang"
n=$("$lit" "$out/section.png" 86 156 214) || fail "section: unreadable screenshot"
[ "$n" -ge 200 ] || fail "section: only $n pixels in the first section colour"

# by design ratio: the title and all six bands, members in the band colours, and the default
# member colour (98, 160, 230) in the model pane down to the few pixels of its marks that share it
# (right of the list of failing members, whose links share that blue)
run ratio "ack,color:8"
has ratio "Rasio desain (utilisasi)"
for band in "< 0,30" "0,30 – 0,50" "0,50 – 0,70" "0,70 – 0,90" "0,90 – 1,00" "> 1,00"; do has ratio "$band"; done
total=0
for rgb in "25 60 170" "70 140 255" "60 200 110" "235 210 60" "250 140 40" "235 50 50"; do
  n=$("$lit" "$out/ratio.png" $rgb) || fail "ratio: unreadable screenshot"
  total=$((total + n))
done
[ "$total" -ge 200 ] || fail "ratio: only $total pixels in the band colours"
d=$("$lit" "$out/ratio.png" 98 160 230 880 200)
[ "$d" -lt 150 ] || fail "ratio: $d pixels still in the default member colour"
echo "ok: section and design-ratio colours with their legends; screenshots in $out"
