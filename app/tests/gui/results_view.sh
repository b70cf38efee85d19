#!/usr/bin/env bash
# Results and loads on screen. TAVIK_OPEN="ack,shell:4" analyses the sample (which has no shells)
# and asks for the My contour: the drawn-text log says there are no shell results and holds no bar
# title. The screenshot driver draws the sample's deformed shape, its M3
# diagram and the loads view; each picture must hold its colours.
# Usage: results_view.sh TAVIK DRIVER LIT_PIXELS OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
driver=$2
lit=$3
out=$4
. "$(dirname "$0")/lib.sh"
gui_begin "$out"
mkdir -p "$out/data"
count() { "$lit" "$1" $2 300 100 || fail "$1: unreadable screenshot"; }  # count FILE "R G B"

# the contour through the start-up script
dir="$out/contour"
TAVIK_OPEN="ack,shell:4" self_check "$dir" contour 120
# the sample has no shells: the contour says so and draws no bar of zeros
grep -qxF "text Model tidak memiliki hasil shell" "$dir/texts.txt" || fail "contour: no word of missing shell results"
grep -qxF "text My [kN·m/m]" "$dir/texts.txt" && fail "contour: a bar title without shell results"

# shell contour cells, the deformed shape, the moment diagram and the loads, drawn by the driver
for scene in results_contour results_deformed results_moment loads_view; do
  XDG_DATA_HOME="$out/data" timeout 120 "$driver" "$scene" "$out" || fail "$scene: driver exit status $?"
done
ramp=0
for rgb in "40 70 220" "40 190 230" "70 200 90" "245 220 50" "230 50 40"; do
  ramp=$((ramp + $(count "$out/results_contour.png" "$rgb")))
done
[ "$ramp" -ge 3000 ] || fail "contour: only $ramp pixels in the ramp colours (the bar alone has 2880)"
n=$(count "$out/results_deformed.png" "255 120 200")
[ "$n" -ge 200 ] || fail "deformed: only $n pixels of the deformed members"
# the strips' fill (70,150,255) at alpha 90 over the dark pane (11,14,19) is about (32,62,102)
n=$(count "$out/results_moment.png" "32 62 102")
[ "$n" -ge 200 ] || fail "moment: only $n pixels of the diagram's fill"
n=$(count "$out/loads_view.png" "230 110 220")
[ "$n" -ge 30 ] || fail "loads: only $n pixels of the area-load arrows"
echo "ok: contour, deformed shape, moment diagram and loads; pictures in $out"
