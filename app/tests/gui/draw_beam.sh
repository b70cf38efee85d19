#!/usr/bin/env bash
# A beam drawn with real pointer input: the sample model's base plan in one pane with the Draw
# frame tool (TAVIK_OPEN="ack,layout:1,planlevel:0,tool:3"); xdotool clicks two grid intersections
# diagonally across a cell (their screen points from DRAW_POINTS), after Escape has closed the
# section prompt, and right-clicks to end the chain. The project
# the session store keeps at exit holds one member more; in a second start the same clicks and
# one Ctrl+Z leave the member count as it was.
# Usage: draw_beam.sh TAVIK_EXECUTABLE DRAW_POINTS OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
points=$2
out=$3
title="Tavik — Structural Analysis & Design · Civil Engineering Software"
script="ack,layout:1,planlevel:0,tool:3"
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
command -v xdotool >/dev/null || { echo "no xdotool: skipped"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$out"
mkdir -p "$out"
unset APPDATA
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

read -r x1 y1 x2 y2 n < <(XDG_DATA_HOME="$out/probe" "$points" "$script") || fail "no base joints on screen"
echo "base joints at ($x1, $y1) and ($x2, $y2); $n members"

members() {  # the member count of the project in the session store of run $1
  local store="$out/$1/data/Tavik/session.tvs"
  awk 'f==2{print; exit} f==1{f=2} $0=="project" && f==0{f=1}' "$store" |
    perl -MJSON::PP -e 'local $/; my $p = JSON::PP->new->decode(<STDIN>); print scalar @{$p->{frames}}'
}

draw() {  # draw NAME [undo]: one start, the two clicks and the right-click, then Ctrl+Z
  local dir="$out/$1"; shift
  mkdir -p "$dir/data"
  XDG_DATA_HOME="$dir/data" TAVIK_SELF_CHECK="$dir" TAVIK_OPEN="$script" "$exe" &
  local pid=$!
  for _ in $(seq 1200); do
    [ -f "$dir/ready" ] && break
    kill -0 $pid 2>/dev/null || fail "tavik ended early"
    sleep 0.1
  done
  [ -f "$dir/ready" ] || { kill -KILL $pid; fail "no self-check report within 120 s"; }
  local wid
  wid=$(xdotool search --onlyvisible --name "^${title}\$" | head -n 1)
  [ -n "$wid" ] || { kill -KILL $pid; fail "no window"; }
  xdotool windowfocus --sync "$wid" 2>/dev/null
  # the section prompt opens inside the central area, over the plan: Escape closes it, the
  # tool and its section stay
  xdotool key Escape
  sleep 0.5
  # the sanitized program can take most of a second a frame while the suite runs beside it:
  # each move and click gets time for a few frames
  for at in "$x1 $y1 1" "$x2 $y2 1" "$x2 $y2 3"; do
    set -- $at "$@"
    xdotool mousemove --window "$wid" "$1" "$2"
    sleep 1
    xdotool click "$3"
    sleep 1.5
    shift 3
  done
  if [ "${1:-}" = undo ]; then  # Ctrl held over a few frames, Z pressed and released inside
    xdotool keydown ctrl
    sleep 0.3
    xdotool keydown z
    sleep 0.3
    xdotool keyup z
    sleep 0.3
    xdotool keyup ctrl
    sleep 0.5
  fi
  kill -TERM $pid
  wait $pid 2>/dev/null
}

draw add
m=$(members add) || fail "add: no project in the session store"
[ "$m" = $((n + 1)) ] || fail "add: $m members after the drawing, expected $((n + 1))"
draw undo undo
m=$(members undo) || fail "undo: no project in the session store"
[ "$m" = "$n" ] || fail "undo: $m members after Ctrl+Z, expected $n"
echo "ok: one member drawn between ($x1, $y1) and ($x2, $y2), removed by one Ctrl+Z"
