#!/usr/bin/env bash
# The report window, the maximum-forces window on an analysed two-storey frame and the report
# preview page of a hand-built preview (heading, table, picture, page break), each drawn by the
# screenshot driver. The page must be filled in its light colour (245, 245, 242 under the dark
# theme) and the 120 × 60 picture shown at 160 × 80 points in its own colour (200, 30, 160).
# Usage: export_windows.sh DRIVER LIT_PIXELS OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
driver=$1
lit=$2
out=$3
. "$(dirname "$0")/lib.sh"
gui_begin "$out"
for scene in report_window max_forces_window report_preview_page; do draw_scene "$scene"; done
page=$("$lit" "$out/report_preview_page.png" 245 245 242) || fail "probe failed"
[ "$page" -gt 100000 ] || fail "page filled on only $page pixels"
picture=$("$lit" "$out/report_preview_page.png" 200 30 160) || fail "probe failed"
# 160 × 80 points at one pixel per point, give or take the filtered edge
[ "$picture" -gt 12000 ] && [ "$picture" -lt 13500 ] || fail "picture on $picture pixels, not about 12800"
echo "ok: report, maximum-forces and preview windows drawn into $out"
