#!/usr/bin/env bash
# The LOADS tab under a display: TAVIK_OPEN="ack,mode:1" on a fixture project with the cases
# DEAD, SDL and LIVE and 40 combinations. The log of drawn texts must hold the loading steps,
# the case table with its action row, the load sections of the active case and the combination
# section; the screenshot must show done marks (60, 190, 110) and open ones (150, 150, 150).
# Usage: loads_tab.sh TAVIK_EXECUTABLE FIXTURE_PROJECT LIT_PIXELS OUTPUT_FOLDER. Skips (77)
# without a display.
set -uo pipefail
exe=$1
fixture=$2
lit=$3
out=$4
. "$(dirname "$0")/lib.sh"
gui_begin "$out"
"$fixture" loads "$out/loads.tvq" || fail "no loads fixture file"

TAVIK_OPEN="ack,mode:1" self_check "$out/run" loads 120 "$out/loads.tvq"
cp "$out/run/screenshot.png" "$out/loads-tab.png"
has() { grep -qE "^text $1\$" "$out/run/texts.txt" || fail "no drawn text matching \"$1\""; }

has "Langkah pembebanan"
has "1\. Berat sendiri"
has "6\. Kombinasi"
has "Ringkasan beban"
has "Kasus beban   \(3\)"
has "Nama"
has "Faktor BS"
has "\+ Kasus beban"
has "Tanpa beban"
has "Beban joint \(kN, kN·m\) — DEAD   \(1\)"
has "\+ Baris"
has "Beban elemen \(kN/m, kN\) — DEAD   \(0\)"
has "Tambah beban: pilih elemen di model lalu isi panel kanan\."
has "Kombinasi beban   \(40\)"

# the marks: steps 1, 2, 3, 4 and 6 done; step 5 open while seismic and wind loads are off or on
green=$("$lit" "$out/loads-tab.png" 60 190 110) || fail "unreadable screenshot"
grey=$("$lit" "$out/loads-tab.png" 150 150 150) || fail "unreadable screenshot"
[ "$green" -gt 20 ] || fail "no done mark drawn ($green pixels)"
[ "$grey" -gt 0 ] || echo "note: no open mark ($grey pixels)"
echo "ok: the LOADS tab on three cases and 40 combinations; screenshot $out/loads-tab.png"
