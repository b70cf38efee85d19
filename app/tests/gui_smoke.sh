#!/usr/bin/env bash
# GUI smoke test: starts tavik, finds its window by the exact title, checks its inner size
# and the font atlas report, keeps the screenshot, and stops it with SIGTERM (status 0).
# Usage: gui_smoke.sh TAVIK_EXECUTABLE OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
out=$2
title="Tavik — Structural Analysis & Design · Civil Engineering Software"

[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
fail() { echo "FAIL: $*"; [ -f "$out/data/Tavik/tavik.log" ] && cat "$out/data/Tavik/tavik.log"; exit 1; }

rm -rf "$out"
mkdir -p "$out/data"
unset APPDATA
export XDG_DATA_HOME="$out/data"
export TAVIK_SELF_CHECK="$out"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

"$exe" &
pid=$!
trap 'kill -KILL $pid 2>/dev/null' EXIT

for _ in $(seq 600); do
  [ -f "$out/ready" ] && break
  kill -0 $pid 2>/dev/null || fail "tavik ended early"
  sleep 0.1
done
[ -f "$out/ready" ] || fail "no self-check report within 60 s"

wid=$(xdotool search --onlyvisible --name "^${title}\$" | head -n 1)
[ -n "$wid" ] || fail "no visible window titled \"$title\""
[ "$(xdotool getwindowname "$wid")" = "$title" ] || fail "window title differs"

info=$(xwininfo -id "$wid")
width=$(sed -n 's/^ *Width: *//p' <<<"$info")
height=$(sed -n 's/^ *Height: *//p' <<<"$info")
[ "$width" = 1500 ] && [ "$height" = 900 ] || fail "window is ${width}x${height}, not 1500x900"

cat "$out/fonts.txt"
for line in "text_font yes" "symbol_font yes" "U+2014 yes" "U+2264 yes" "U+00D7 yes" "U+03A9 yes" "U+1F4D0 yes"; do
  grep -qx "$line" "$out/fonts.txt" || fail "font atlas: expected \"$line\""
done

[ "$(head -c 8 "$out/screenshot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "screenshot is not a PNG"
[ "$(stat -c %s "$out/screenshot.png")" -gt 1000 ] || fail "screenshot too small"

kill -TERM $pid
wait $pid
rc=$?
trap - EXIT
[ $rc -eq 0 ] || fail "exit status $rc after SIGTERM"
grep -q "v1.5.0 start$" "$out/data/Tavik/tavik.log" || fail "no \"start\" in the log"
[ -f "$out/data/Tavik/session.tvs" ] || fail "session store not written at exit"
echo "ok: window ${width}x${height}, fonts, screenshot $out/screenshot.png, clean exit"
