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
  result_tables_displacements result_tables_equilibrium result_tables_seismic \
  transform_move transform_copy transform_rotate transform_mirror copy_floor_window; do
  draw_scene "$scene"
  head -c 8 "$out/$scene.png" | od -An -tx1 | grep -q "89 50 4e 47" || fail "$scene: not a PNG file"
done
# the geometry-editing windows on the start's sample, two members selected
scene_text() { grep -qxF "text $2" "$out/$1.txt" || fail "$1: no text \"$2\""; }
scene_lacks() { ! grep -qxF "text $2" "$out/$1.txt" || fail "$1: text \"$2\""; }
for scene in transform_move transform_copy transform_rotate transform_mirror; do
  scene_text "$scene" "Dipilih: 0 joint, 2 elemen, 0 area"
  scene_text "$scene" "Terapkan"
done
scene_text transform_move "dz (m)"
scene_lacks transform_move "Jumlah salinan"
scene_text transform_copy "Jumlah salinan"
scene_text transform_copy "Salin ke lantai terpilih"
scene_text transform_rotate "Salinan (0 = putar saja)"
scene_text transform_rotate "Pusat Z"
scene_text transform_mirror "Cermin tanpa salin"
scene_text transform_mirror "c (m)"
scene_text copy_floor_window "Lantai tujuan:"
scene_text copy_floor_window "Kolom & bresing tingkat"
grep -qE "^text Lantai [0-9]+ \(z=[0-9]+\.[0-9]{2}\)$" "$out/copy_floor_window.txt" || fail "copy_floor_window: no target level"
XDG_DATA_HOME="$out/data" "$driver" no_such_scene "$out" 2>/dev/null
[ $? -eq 2 ] || fail "an unknown scene is not refused"
echo "ok: scenes drawn into $out"
