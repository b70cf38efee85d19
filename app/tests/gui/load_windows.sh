#!/usr/bin/env bash
# The load windows under a display: the screenshot driver draws the SDL calculator, the wall-load
# window and the gravity load summary of an analysed frame side by side, and the combination
# manager on about 40 rebuilt combinations with a manual one open in the editor; then one start
# of tavik with TAVIK_OPEN="ack,combos" must show the combination window.
# Usage: load_windows.sh DRIVER TAVIK_EXECUTABLE LIT_PIXELS OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
driver=$1
exe=$2
lit=$3
out=$4
. "$(dirname "$0")/lib.sh"
gui_begin "$out"

has_text() { grep -qxF "text $2" "$out/$1" || fail "$1: no text \"$2\""; }
has_prefix() { grep -qF "text $2" "$out/$1" || fail "$1: no text beginning \"$2\""; }

draw_scene load_windows
# the start ticks 1.30 and the extra items 0.3 and 0.1: 1.70 kN/m² = 173 kg/m²
has_text load_windows.txt "Total SDL: 1.70 kN/m²  (173 kg/m²)"
has_text load_windows.txt "Diterapkan ke: 1 pelat (semua pelat lantai)"
has_text load_windows.txt "Pilih balok di model terlebih dahulu (seret kotak atau klik)."
has_text load_windows.txt "Pemeriksaan setelah analisa: ΣFz reaksi"
has_prefix load_windows.txt "SDL  (SDL)  —  "
has_prefix load_windows.txt "Lantai 2 (+4.00)"
grep -qE "(^|[^A-Za-z])(nan|NaN|-?inf)([^A-Za-z]|$)" "$out/load_windows.txt" && fail "a load window shows NaN"

draw_scene combos_window
has_prefix combos_window.txt "Kuat (LRFD) ("
has_text combos_window.txt "SDS = 0.528 · ρ = 1.30 · Ω0 = 3.0"
has_text combos_window.txt " MANUAL "
has_text combos_window.txt "Ubah kombinasi"
has_text combos_window.txt "+ Kombinasi manual"
rows=$(grep -c "^text ubah$" "$out/combos_window.txt")
[ "$rows" -ge 20 ] || fail "combination list: $rows rows"
badge=$("$lit" "$out/combos_window.png" 200 120 20)
[ "${badge:-0}" -gt 150 ] || fail "MANUAL badge: $badge orange pixels"

TAVIK_OPEN="ack,combos" self_check "$out" "combination window"
grep -q "^window .*Kombinasi pembebanan — SNI 1727:2020 & SNI 1726:2019" "$out/fonts.txt" ||
  fail "the combination window is not shown"
grep -qxF "text 1  Jenis beban tiap kasus (dasar kombinasi otomatis)" "$out/texts.txt" || fail "no case-kind section"
echo "ok: load windows and the combination manager ($rows rows, $badge badge pixels); pictures in $out"
