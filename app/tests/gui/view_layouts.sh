#!/usr/bin/env bash
# The pane layouts on screen: TAVIK_OPEN="ack,layout:N" for N = 1 to 4 on a first start shows
# the sample model in N panes; each self-check screenshot is checked for the flat pane
# background, the members and the active-pane outline. Screenshots are kept in the output folder.
# Usage: view_layouts.sh TAVIK_EXECUTABLE CHECKER OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
check=$2
out=$3
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
rm -rf "$out"
mkdir -p "$out"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
status=0
for n in 1 2 3 4; do
  dir="$out/layout$n"
  mkdir -p "$dir/data"
  XDG_DATA_HOME="$dir/data" TAVIK_SELF_CHECK="$dir" TAVIK_OPEN="ack,layout:$n" "$exe" &
  pid=$!
  for _ in $(seq 600); do
    [ -f "$dir/ready" ] && break
    kill -0 $pid 2>/dev/null || { echo "FAIL: layout $n: tavik ended early"; status=1; break; }
    sleep 0.1
  done
  kill -TERM $pid 2>/dev/null
  wait $pid 2>/dev/null
  if [ ! -f "$dir/screenshot.png" ]; then
    echo "FAIL: layout $n: no screenshot"
    status=1
    continue
  fi
  cp "$dir/screenshot.png" "$out/layout$n.png"
  "$check" "$dir/screenshot.png" "$n" || status=1
done
exit $status
