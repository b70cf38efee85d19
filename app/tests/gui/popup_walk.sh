#!/usr/bin/env bash
# Every ribbon drop-down and every menu of the top bar, opened in turn by the program itself
# (TAVIK_POPUP_WALK) at each stage, in Indonesian and in English: each item must be drawn
# whole, its drawn part the same as its full text (the popups are as wide as their widest
# item). The same start runs in the light theme, whose self-check screenshot must show the
# first pane's toolbar as dark text on a light ground.
# Usage: popup_walk.sh TAVIK_EXECUTABLE OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
out=$2
. "$(dirname "$0")/lib.sh"
gui_begin "$out"
log="$out/walk.txt"
mkdir -p "$out/data"
XDG_DATA_HOME="$out/data" TAVIK_OPEN="ack,light" TAVIK_SELF_CHECK="$out" TAVIK_POPUP_WALK="$log" "$exe" &
pid=$!
for _ in $(seq 3000); do
  [ -f "$log" ] && break
  kill -0 $pid 2>/dev/null || fail "tavik ended early"
  sleep 0.1
done
[ -f "$log" ] || { kill -KILL $pid; fail "the walk did not end within 300 s"; }
kill -TERM $pid
wait $pid || fail "exit status $? after SIGTERM"
[ "$(tail -n 1 "$log")" = done ] || fail "the walk log does not end with \"done\""

# items of the drop-downs the issue named cut, in both languages
for t in "Pelat (klik di dalam panel)" "Ekspor set gambar kerja berskala (DXF)…" \
  "Folder catatan galat (untuk dukungan teknis)" "Slab (click in panel)" "Export scaled drawing set (DXF)…"; do
  grep -qF "$t" "$log" || fail "no item starting \"$t\" in the walk"
done
n=$(grep -c '^item ' "$log")
[ "$n" -gt 150 ] || fail "only $n items walked"
cut=$(awk -F'\t' '/^item / && $2 != $3 {print}' "$log")
[ -z "$cut" ] || { echo "$cut" | head -n 20; fail "$(echo "$cut" | wc -l) items drawn cut"; }
# the pane toolbar strip (28 points below the ribbon, right of the left panel): mostly light
# ground, with dark text on it
[ -f "$out/screenshot.png" ] || fail "no self-check screenshot"
read -r light dark < <(python3 - "$out/screenshot.png" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat, w, h = 8, b"", 0, 0
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b"IHDR":
        w, h = struct.unpack(">II", body[:8])
    elif kind == b"IDAT":
        idat += body
    pos += 12 + n
raw, stride, rows, prev = zlib.decompress(idat), 4 * w, [], bytearray(4 * w)
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - 4] if i >= 4 else 0
        b, c = prev[i], prev[i - 4] if i >= 4 else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
light = dark = 0
for y in range(154, 178):
    for x in range(340, 1180):
        r, g, b = rows[y][4 * x:4 * x + 3]
        light += min(r, g, b) > 200
        dark += max(r, g, b) < 90
print(light, dark)
PY
) || fail "screenshot not read"
echo "pane toolbar: $light light and $dark dark pixels"
[ "$light" -gt 12000 ] || fail "the light theme's pane toolbar is not light ($light light pixels)"
[ "$dark" -gt 40 ] || fail "no dark text on the light theme's pane toolbar ($dark dark pixels)"
echo "ok: $n items of the drop-downs and menus drawn whole in both languages"
