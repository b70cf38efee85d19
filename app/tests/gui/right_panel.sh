#!/usr/bin/env bash
# The right panel under a display, drawn by the screenshot driver from its right_* scenes: one
# joint, one member, one wall with openings, two joints with a member and the wall, and REVIEW with
# design results for one member. The texts each scene drew must hold the panel's blocks.
# Usage: right_panel.sh DRIVER OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
driver=$1
out=$2
. "$(dirname "$0")/lib.sh"
gui_begin "$out"

# draw SCENE: the picture and the texts of one scene
draw() {
  draw_scene "$1"
  [ -s "$out/$1.txt" ] || fail "$1: no texts"
}
# has SCENE TEXT / lacks SCENE TEXT: a drawn text equal to TEXT
has() { grep -qxF "text $2" "$out/$1.txt" || fail "$1: no text \"$2\""; }
lacks() { ! grep -qxF "text $2" "$out/$1.txt" || fail "$1: unexpected text \"$2\""; }

draw right_joint
for t in "Properti" "Joint (1)" "X (m)" "Tumpuan" "Jepit" "Sendi" "Rol" "Bebas" "RZ"; do has right_joint "$t"; done
lacks right_joint "Elemen #5"

draw right_member
for t in "Elemen #5" "Penampang" "Pelepasan momen" "Titik sisip" "otomatis" "Panjang" "6.000 m" "3 → 4" \
         "Preset beban hidup SNI 1727:2020…"; do has right_member "$t"; done

draw right_wall
for t in "Area A1" "Dua arah (45°)" "Luas" "24.000 m²" "Bukaan dinding (pintu/jendela)" \
         "x dari sudut pertama, ambang dari tepi bawah; lw = 6.00 m, hw = 4.00 m" "ambang (m)" "✕" \
         "+ Pintu" "+ Jendela"; do has right_wall "$t"; done
[ "$(grep -cxF 'text ✕' "$out/right_wall.txt")" -eq 2 ] || fail "right_wall: not one ✕ per opening"

draw right_mixed
for t in "Joint (2)" "Elemen #5" "Area A1" "Bukaan dinding (pintu/jendela)"; do has right_mixed "$t"; done
lacks right_mixed "X (m)"
[ "$(grep -cxF 'text Preset beban hidup SNI 1727:2020…' "$out/right_mixed.txt")" -eq 2 ] ||
  fail "right_mixed: the live-load preset button is not in both the member and the area block"

draw right_review
has right_review "Detail desain"
has right_review "⤢"
lacks right_review "Properti"
echo "ok: the right panel of five scenes; pictures in $out"
