#!/usr/bin/env bash
# The top bar, the status bar and the selection context menu under a display, in one start:
# TAVIK_OPEN="ack,layout:1,planlevel:1" shows the sample model's first-floor plan in one pane.
# The self-check's drawn texts must hold the top bar's mark, menus and code list and the status
# bar's states, unit boxes and hint; then xdotool right-clicks the middle of a beam (its screen
# point, label and section from MEMBER_POINT), and the context menu that opens must be titled
# "Balok <label> · <section>" (the self-check's context.log).
# Usage: chrome_menus.sh TAVIK_EXECUTABLE MEMBER_POINT OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
points=$2
out=$3
. "$(dirname "$0")/lib.sh"
gui_begin "$out"
command -v xdotool >/dev/null || { echo "no xdotool: skipped"; exit 77; }
title="Tavik — Structural Analysis & Design · Civil Engineering Software"
script="ack,layout:1,planlevel:1"

{ read -r x y; read -r label; read -r section; } < <(XDG_DATA_HOME="$out/probe" "$points" "$script") ||
  fail "no beam on screen"
echo "beam $label ($section) at ($x, $y)"

dir="$out/run"
mkdir -p "$dir/data"
XDG_DATA_HOME="$dir/data" TAVIK_SELF_CHECK="$dir" TAVIK_OPEN="$script" "$exe" &
pid=$!
for _ in $(seq 1200); do
  [ -f "$dir/ready" ] && break
  kill -0 $pid 2>/dev/null || fail "tavik ended early"
  sleep 0.1
done
[ -f "$dir/ready" ] || { kill -KILL $pid; fail "no self-check report within 120 s"; }
wid=$(xdotool search --onlyvisible --name "^${title}\$" | head -n 1)
[ -n "$wid" ] || { kill -KILL $pid; fail "no window"; }
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool mousemove --window "$wid" "$x" "$y"
sleep 0.4
xdotool click 3
for _ in $(seq 50); do
  [ -s "$dir/context.log" ] && break
  sleep 0.1
done
kill -TERM $pid
wait $pid 2>/dev/null

# the bars of the first frames
has() { grep -qxF "text $1" "$dir/texts.txt" || fail "no drawn text \"$1\""; }
for t in "Tavik" "STRUCTURAL ANALYSIS & DESIGN · v1.5.0" "🗋 File" "⇹ Edit" "▣ Tampilan" "? Bantuan" \
  "SNI 1726 · 1727 · 2847 · 1729" "ID" "Perlu validasi" "Analisa: tidak berlaku" "Desain: tidak berlaku" \
  "Orbit: seret kiri · Geser: seret kanan · Zoom: roda · Klik ganda/F: seluruh model"; do
  has "$t"
done
# the context menu of the beam
[ -s "$dir/context.log" ] || fail "no context menu opened by the right click"
grep -qxF "context Balok $label · $section" "$dir/context.log" ||
  fail "context menu titled \"$(head -n 1 "$dir/context.log")\", expected \"context Balok $label · $section\""
echo "ok: bars drawn; the right click on $label opened its menu"
