#!/usr/bin/env bash
# The seismic window under a display: TAVIK_OPEN="ack,newproj,seismicdlg" opens it on a new project; the
# drawn-text log must hold its headings and the site coefficients of Ss 0.6, S1 0.3, SD, II, and
# the screenshot the spectrum curve's blue. The picture is kept as seismic.png in the output folder.
# Usage: lateral_windows.sh TAVIK_EXECUTABLE LIT_PIXELS OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
lit=$2
out=$3
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$out"
mkdir -p "$out/data"
unset APPDATA
export TAVIK_SELF_CHECK="$out"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

XDG_DATA_HOME="$out/data" TAVIK_OPEN="ack,newproj,seismicdlg" "$exe" &
pid=$!
for _ in $(seq 600); do
  [ -f "$out/ready" ] && break
  kill -0 $pid 2>/dev/null || fail "tavik ended early"
  sleep 0.1
done
[ -f "$out/ready" ] || { kill -KILL $pid; fail "no self-check report within 60 s"; }
kill -TERM $pid
wait $pid || fail "exit status $? after SIGTERM"
cp "$out/screenshot.png" "$out/seismic.png"

grep -q "^window .*Beban gempa SNI 1726:2019" "$out/fonts.txt" || fail "the seismic window is not shown"
for t in "Parameter lokasi" "Sistem penahan gaya gempa" "R · Ω0 · Cd" "Ct · x · ρ" \
  "Fa / Fv" "1.320 / 2.000" "0.792 / 0.600 g" "0.528 / 0.400 g" "D · 1" "1.40"; do
  grep -qxF "text $t" "$out/texts.txt" || fail "no text \"$t\""
done
grep -qE "(^|[^A-Za-z])(nan|NaN|-?inf)([^A-Za-z]|$)" "$out/texts.txt" && fail "a text shows NaN"
# the curve, 560 points across and 2 wide, right of the parameter column and below the title bars
n=$("$lit" "$out/seismic.png" 70 160 255 520 160)
[ "${n:-0}" -gt 800 ] || fail "spectrum curve: $n blue pixels"
echo "ok: the seismic window with its spectrum ($n curve pixels); screenshot in $out"
