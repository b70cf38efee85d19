#!/usr/bin/env bash
# The screenshot driver under a display: each scene is drawn from its fixture and written as
# SCENE.png into the output folder, a picture of the whole window; model_tables also checks the
# height and scroll of the joint and element tables, and wall_supports samples the solid view of a
# wall with an opening on two fixed supports at the opening, the wall face and a support pad; the
# result tables scenes check that the window stays open at its tab (displacements, equilibrium,
# seismic and drift) and that the displacement table has its height.
# Usage: screenshots.sh DRIVER OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
driver=$1
out=$2
. "$(dirname "$0")/lib.sh"
gui_begin "$out"
for scene in groups_tab criteria_window wind_window modal_window model_tables wall_supports \
  result_tables_displacements result_tables_equilibrium result_tables_seismic; do
  draw_scene "$scene"
  head -c 8 "$out/$scene.png" | od -An -tx1 | grep -q "89 50 4e 47" || fail "$scene: not a PNG file"
done
XDG_DATA_HOME="$out/data" "$driver" no_such_scene "$out" 2>/dev/null
[ $? -eq 2 ] || fail "an unknown scene is not refused"
echo "ok: scenes drawn into $out"
