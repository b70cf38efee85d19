#!/usr/bin/env bash
# The left panel under a display: TAVIK_OPEN="ack,mode:N" starts tavik on the sample building
# in stage N; the self-check's log of drawn texts must hold the panel's content of that stage
# (tab bar, titles with counts, member-kind rows, run button, report sections).
# TAVIK_OPEN="ack,select" opens the select-by-criteria window, whose count line must be drawn.
# Screenshots are kept as panel-N.png and criteria.png in the output folder.
# Usage: left_panel.sh TAVIK_EXECUTABLE OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
out=$2
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$out"
mkdir -p "$out"
unset APPDATA
export TAVIK_SELF_CHECK="$out"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# run SCRIPT NAME: one start of tavik; its texts and screenshot kept under NAME
run() {
  rm -rf "$out/data" "$out/ready" "$out/texts.txt" "$out/screenshot.png"
  mkdir -p "$out/data"
  XDG_DATA_HOME="$out/data" TAVIK_OPEN="$1" "$exe" &
  local pid=$!
  for _ in $(seq 600); do
    [ -f "$out/ready" ] && break
    kill -0 $pid 2>/dev/null || fail "$1: tavik ended early"
    sleep 0.1
  done
  [ -f "$out/ready" ] || { kill -KILL $pid; fail "$1: no self-check report within 60 s"; }
  kill -TERM $pid
  wait $pid || fail "$1: exit status $? after SIGTERM"
  cp "$out/screenshot.png" "$out/$2.png"
  cp "$out/texts.txt" "$out/texts-$2.txt"
}
# has NAME PATTERN: a drawn text of run NAME matches the extended regular expression
has() { grep -qE "^text $2\$" "$out/texts-$1.txt" || fail "$1: no text matching \"$2\""; }

# Per stage, the texts its left panel must draw (|-separated regular expressions).
expect=(
  "Struktur|Grup|Status|▾ .+|Level konstruksi \([0-9]+\)|Grid  \([0-9]+ × [0-9]+\)|▸ Kolom  \([0-9]+\)|▸ Balok  \([0-9]+\)|Tabel joint   \([0-9]+\)|Sembunyikan terpilih|Material \([0-9]+\)|Penampang \([0-9]+\)"
  "Kasus beban   \([0-9]+\)|Beban joint \(kN, kN·m\) — .+   \([0-9]+\)|Kombinasi beban   \([0-9]+\)"
  "[0-9]+ kesalahan|[0-9]+ peringatan"
  "Analisa & Desain \(F5\)"
  "Tampilan hasil|Respons kritis|Ringkasan|Tabel & laporan"
  "Laporan perhitungan|Gambar kerja"
)
for tab in 0 1 2 3 4 5; do
  run "ack,mode:$tab" "panel-$tab"
  IFS='|' read -ra texts <<<"${expect[$tab]}"
  for t in "${texts[@]}"; do has "panel-$tab" "$t"; done
done

run "ack,select" criteria
has criteria "Cocok: [0-9]+ elemen, 0 area, 0 joint"
has criteria "Pilih"
has criteria "Setel ulang"
grep -q "^window Seleksi gabungan kriteria" "$out/fonts.txt" || fail "criteria: the window is not shown"
echo "ok: the left panel of six stages and the criteria window; screenshots in $out"
