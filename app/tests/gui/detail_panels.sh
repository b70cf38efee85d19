#!/usr/bin/env bash
# The slab and footing design detail of the REVIEW step under a display, on the sample building
# (analysed and designed on entering REVIEW):
#   TAVIK_OPEN="ack,mode:4,selarea:0": the slab heading, its strip sketch, rows, the slab edit and
#     its buttons;
#   TAVIK_OPEN="ack,mode:4,seljoint:0": the footing of a base joint with its sketch, rows, the
#     default-qa line (the sample's supports have no footing data) and the footing edit.
# Screenshots kept as slab.png and footing.png. The rows and actions are checked by the headless tests.
# Usage: detail_panels.sh TAVIK_EXECUTABLE LIT_PIXELS OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
lit=$2
out=$3
. "$(dirname "$0")/lib.sh"
gui_begin "$out"

# at_least NAME R G B N WHAT: pixels of that colour in the right panel (x from 1110, y from 240
# of the 1500 × 900 window), where the sketch stands
at_least() {
  local n
  n=$("$lit" "$out/$1.png" "$2" "$3" "$4" 1110 240) || fail "$1: unreadable screenshot"
  [ "$n" -ge "$5" ] || fail "$1: only $n pixels of $6"
}

start slab "ack,mode:4,selarea:0"
has_text slab "Detail desain"
has_text slab "[A-Z][A-Z0-9]* #1"  # the slab by its type mark and number
has_text slab "· Pelat · t = [0-9]+ mm · [0-9]+\.[0-9]{2} × [0-9]+\.[0-9]{2} m"
has_text slab "Rasio: [0-9]+\.[0-9]{3} — (TIDAK )?MEMENUHI"
has_text slab "Mx\+ / Mx−"
has_text slab "Tebal / t min \(lendutan\)"
has_text slab "Ubah pelat"
has_text slab "semua pelat tipe \".+\" \([0-9]+\)"
has_text slab "Terapkan"
has_text slab "Perbaiki otomatis"
lacks_text slab "Properti"
at_least slab 255 150 60 500 "the strip sketch's bars"

start footing "ack,mode:4,seljoint:0"
has_text footing "Detail pondasi"
has_text footing "P[0-9]+"
has_text footing "· (Pondasi telapak|Pile cap) · joint 1"
has_text footing "Ukuran B × L × h"
has_text footing "Pu terfaktor"
has_text footing "Daya dukung tanah memakai qa umum [0-9]+ kPa — .*"
has_text footing "(Ubah pondasi|Pile cap: ubah jumlah tiang dan Qa lewat Definisi → Pondasi\.)"
lacks_text footing "Properti"
at_least footing 255 150 60 150 "the footing sketch's bars"
echo "ok: the slab and footing detail panels; screenshots in $out"
