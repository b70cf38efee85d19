#!/usr/bin/env bash
# GUI smoke test: starts tavik, finds its window by the exact title, checks its inner size
# and the font atlas report, keeps the screenshot, and stops it with SIGTERM (status 0).
# Then the start-up states, each with its screenshot kept in the output folder: the important
# notice at first start, TAVIK_OPEN="ack" closing it, the recovery prompt after a timed autosave
# and kill -9, "clean_exit" "1" after a normal close, TAVIK_OPEN="ack,analyse" on a project
# file named on the command line, the same file with a floating beam refused by the model check
# in the message window "Periksa model", and a first start showing the sample model "Contoh portal 3D",
# whose analysis by TAVIK_OPEN="ack,analyse" completes in the log. Then the session store and
# notifications: a truncated store and a folder in the store's place kept aside byte for byte
# with the message shown and a new store written at exit; stale temporary files cleared at
# start; a save through a dialog that blocks for 5 s showing "Tersimpan: …" (two lines) for 4 s
# after it returns; a data folder that cannot be written notified once, again only after a
# write succeeded in between.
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

# One run: waits for the self-check report, keeps its screenshot as NAME.png.
run() {
  local name=$1; shift
  rm -f "$out/ready" "$out/fonts.txt" "$out/screenshot.png" "$out/notifications.log" "$out"/notification-*.png
  "$exe" "$@" &
  pid=$!
  trap 'kill -KILL $pid 2>/dev/null' EXIT
  for _ in $(seq 600); do
    [ -f "$out/ready" ] && break
    kill -0 $pid 2>/dev/null || fail "$name: tavik ended early"
    sleep 0.1
  done
  [ -f "$out/ready" ] || fail "$name: no self-check report within 60 s"
  cp "$out/screenshot.png" "$out/$name.png"
}
stop() {
  kill -TERM $pid
  wait $pid
  local rc=$?
  trap - EXIT
  [ $rc -eq 0 ] || fail "$1: exit status $rc after SIGTERM"
}

run first-start

wid=$(xdotool search --onlyvisible --name "^${title}\$" | head -n 1)
[ -n "$wid" ] || fail "no visible window titled \"$title\""
[ "$(xdotool getwindowname "$wid")" = "$title" ] || fail "window title differs"

info=$(xwininfo -id "$wid")
width=$(sed -n 's/^ *Width: *//p' <<<"$info")
height=$(sed -n 's/^ *Height: *//p' <<<"$info")
[ "$width" = 1500 ] && [ "$height" = 900 ] || fail "window is ${width}x${height}, not 1500x900"

cat "$out/fonts.txt"
# the sample's characters in every font of the atlas (the wastebasket an icon, the arrow of
# redo from the text font), the monospaced face, and every symbol of the screen texts
for line in "text_font yes" "symbol_font yes" "mono_font yes" "U+2014 yes all yes" "U+2264 yes all yes" \
  "U+00D7 yes all yes" "U+03A9 yes all yes" "U+1F4D0 yes all yes" "U+1F5D1 yes all yes" "U+27F3 yes all yes" \
  "screen_symbols all"; do
  grep -qx "$line" "$out/fonts.txt" || fail "font atlas: expected \"$line\""
done

[ "$(head -c 8 "$out/screenshot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "screenshot is not a PNG"
[ "$(stat -c %s "$out/screenshot.png")" -gt 1000 ] || fail "screenshot too small"

stop first-start
grep -q "v1.5.0 start$" "$out/data/Tavik/tavik.log" || fail "no \"start\" in the log"
[ -f "$out/data/Tavik/session.tvs" ] || fail "session store not written at exit"
store="$out/data/Tavik/session.tvs"
# The value of a session-store key: key line, length line, value line.
store_value() { awk -v k="$1" 'f==2{print; exit} f==1{f=2} $0==k && f==0{f=1}' "$store"; }
[ "$(store_value clean_exit)" = 1 ] || fail "clean_exit is not 1 after a normal close"
grep -qx "window Pernyataan penting###notice" "$out/fonts.txt" || fail "no important notice at first start"
grep -qF '"Contoh portal 3D"' "$store" || fail "the first start did not keep the sample model \"Contoh portal 3D\""

TAVIK_OPEN="ack" run acknowledged
grep -q "###notice" "$out/fonts.txt" && fail "ack: the important notice is still shown"
stop acknowledged

# A timed autosave every 0.02 min (1.2 s), then kill -9: the next start offers the recovery.
project=$(store_value project)
[ -n "$project" ] || fail "no project in the session store"
{
  printf 'tavik-session 1\n'
  printf 'clean_exit\n1\n1\n'
  printf 'project\n%d\n%s\n' "$(printf '%s' "$project" | wc -c)" "$project"
  printf 'settings\n16\n0.02;1;1;0;1;0;0\n'
} >"$store"
TAVIK_OPEN="ack" run autosaving
wid=$(xdotool search --onlyvisible --name "^${title}\$" | head -n 1)
for _ in $(seq 1200); do  # input keeps the frames coming until the autosave has written the store
  [ "$(store_value clean_exit)" = 0 ] && break
  xdotool mousemove --window "$wid" $((100 + RANDOM % 400)) $((200 + RANDOM % 300)) 2>/dev/null
  sleep 0.1
done
[ "$(store_value clean_exit)" = 0 ] || fail "no timed autosave within 120 s (clean_exit is not 0)"
kill -KILL $pid
wait $pid 2>/dev/null
trap - EXIT
run recovery
grep -qx "window ↺ Pemulihan proyek###win06" "$out/fonts.txt" || fail "no recovery prompt after kill -9"
ls -A "$out/data/Tavik" | grep -q '\.tmp-' && fail "a temporary file is left in the data folder after kill -9 and a start"
stop recovery
[ "$(store_value clean_exit)" = 1 ] || fail "clean_exit is not 1 after closing the recovered session"

# A project file on the command line, acknowledged and analysed by the start-up script.
printf '%s' "$project" >"$out/small.tvq"
TAVIK_OPEN="ack,analyse" run analysed "$out/small.tvq"
stop analysed
grep -q "v1.5.0 analysis complete" "$out/data/Tavik/tavik.log" || fail "the analysis of the project file did not complete"

# The same file with a beam floating beside the model: the model check shows its error in the
# message window "Periksa model" and nothing is analysed.
perl -MJSON::PP -e '
  local $/; my $p = JSON::PP->new->decode(<STDIN>);
  my $n = @{$p->{joints}};
  my %free = %{$p->{joints}[-1]};
  for my $x (500, 506) {
    my %j = %free; $j{pos} = [$x, 0, 3]; $j{restraint} = [(JSON::PP::false) x 6]; $j{spring} = [(0) x 6];
    $j{foundation} = undef;
    push @{$p->{joints}}, \%j;
  }
  my %f = %{$p->{frames}[-1]}; $f{i} = $n; $f{j} = $n + 1;
  push @{$p->{frames}}, \%f;
  print JSON::PP->new->canonical->encode($p);' <"$out/small.tvq" >"$out/floating.tvq" || fail "no floating-beam project"
analyses=$(grep -c "analysis complete" "$out/data/Tavik/tavik.log")
TAVIK_OPEN="ack,analyse" run model-check "$out/floating.tvq"
stop model-check
grep -q "^window Periksa model###" "$out/fonts.txt" || fail "floating beam: no message window \"Periksa model\""
grep -q "analysis refused by the model check: \[KESALAHAN\] 1 bagian struktur tidak terhubung ke tumpuan" \
  "$out/data/Tavik/tavik.log" || fail "floating beam: no KESALAHAN finding of the unsupported part"
[ "$(grep -c "analysis complete" "$out/data/Tavik/tavik.log")" = "$analyses" ] || fail "floating beam: an analysis ran"

# A first start on an empty data folder: the sample building is shown and analyses.
rm -rf "$out/data"
mkdir -p "$out/data"
TAVIK_OPEN="ack,analyse" run first-analysed
stop first-analysed
grep -qF '"Contoh portal 3D"' "$store" || fail "first start: no sample model \"Contoh portal 3D\" in the session store"
grep -q "v1.5.0 analysis complete" "$out/data/Tavik/tavik.log" || fail "first start: the sample's analysis did not complete"
grep -qx "U+3030 yes all yes" "$out/fonts.txt" || fail "font atlas: no wavy dash U+3030"

# ---- A store that does not read whole: kept aside byte for byte, told, replaced by a new one.
dir="$out/data/Tavik"
bytes_of() { if [ -d "$1" ]; then cat "$1/inside"; else cat "$1"; fi | md5sum; }
for fault in truncated folder; do
  rm -rf "$out/data"
  mkdir -p "$dir"
  if [ $fault = truncated ]; then
    printf 'tavik-session 1\nclean_exit\n1\n0\nproject\n99999\n{"version":3,"info":' >"$store"
  else
    mkdir "$store"
    printf 'inside a folder' >"$store/inside"
  fi
  before=$(bytes_of "$store")
  TAVIK_OPEN="ack" run "store-$fault"
  grep -qx "window Sesi sebelumnya tidak dapat dibaca###win07" "$out/fonts.txt" || fail "$fault store: no message"
  kept=$(ls -d "$dir"/tavik-refused-session-*.tvs 2>/dev/null | head -n 1)
  [ -n "$kept" ] || fail "$fault store: not kept aside"
  [ "$(bytes_of "$kept")" = "$before" ] || fail "$fault store: the kept copy differs"
  stop "store-$fault"
  [ -f "$store" ] && [ "$(store_value clean_exit)" = 1 ] || fail "$fault store: no new store written at exit"
  [ "$(bytes_of "$kept")" = "$before" ] || fail "$fault store: the kept copy changed at exit"
done

# ---- Temporary files of writes that ended long ago go at start; nothing else does.
stale="$dir/.session.tvs.tmp-3999999-0-0123abcd"
printf 'partial' >"$stale"
touch -d '2020-01-01' "$stale"
printf 'mine' >"$dir/.session.tvs.tmp-notes"
printf 'mine' >"$dir/catatan.txt"
TAVIK_OPEN="ack" run stale-temp
[ -e "$stale" ] && fail "a stale temporary file was not removed at start"
[ -f "$dir/.session.tvs.tmp-notes" ] && [ -f "$dir/catatan.txt" ] || fail "a file that is not a temporary file went"
stop stale-temp

# Input through the X server: the window takes the keys once the pointer is over it.
focus() {
  wid=$(xdotool search --onlyvisible --name "^${title}\$" | head -n 1)
  xdotool mousemove --window "$wid" 600 400
  sleep 0.3
}
# Ctrl held while a few frames pass on each side of the key, so that a program waiting for
# events sees the key with Ctrl down.
ctrl_key() { xdotool keydown ctrl; frames_for 3; xdotool key "$1"; frames_for 3; xdotool keyup ctrl; }
frames_for() {  # pointer motion keeps the frames coming for $1 tenths of a second
  for _ in $(seq "$1"); do
    xdotool mousemove --window "$wid" $((300 + RANDOM % 600)) $((200 + RANDOM % 400)) 2>/dev/null
    sleep 0.1
  done
}
field() { awk -v k="$1" '{for (i = 1; i < NF; ++i) if ($i == k) {print $(i + 1); exit}}' <<<"$2"; }

# ---- Ctrl+S through a save dialog that blocks for 5 s: "Tersimpan: …" shows 4 s after it returns.
bin="$out/bin"
mkdir -p "$bin"
folder="$out/sebuah folder dengan nama yang cukup panjang agar pesannya dua baris"
mkdir -p "$folder"
cat >"$bin/zenity" <<'EOF_Z'
#!/bin/sh
sleep 5
date +%s.%N >"$DIALOG_RETURNED"
echo "$SAVE_TO"
EOF_Z
chmod +x "$bin/zenity"
export DIALOG_RETURNED="$out/dialog-returned" SAVE_TO="$folder/gedung kantor bertingkat.tvq"
PATH="$bin:$PATH" TAVIK_OPEN="ack" run blocking-save
# A busy machine may let a key reach the program late or drop it: press until the dialog starts
# (it stays up 5 s, so a second or two between presses sees it), then wait for it to return and
# the notification's four seconds and a margin.
started=0
for attempt in $(seq 8); do
  focus
  ctrl_key s
  for _ in $(seq 30); do
    if [ -f "$DIALOG_RETURNED" ] || pgrep -f "$bin/zenity" >/dev/null; then started=$attempt; break; fi
    sleep 0.1
  done
  [ $started -gt 0 ] && break
done
[ $started -gt 0 ] || { xdotool search --onlyvisible --name "^${title}\$" >/dev/null || echo "no window to take the key";
  fail "blocking save: Ctrl+S started no save dialog in 8 presses"; }
for _ in $(seq 300); do [ -f "$DIALOG_RETURNED" ] && break; sleep 0.1; done
[ -f "$DIALOG_RETURNED" ] || fail "blocking save: the save dialog did not return"
# the notification's whole life: shown once the dialog has returned, gone four seconds on
for _ in $(seq 1200); do
  grep -F "gone " "$out/notifications.log" 2>/dev/null | grep -qF "Tersimpan: $SAVE_TO" && break
  sleep 0.1
done
stop blocking-save
[ -f "$SAVE_TO" ] || fail "blocking save: the project was not written (notifications: $(cat "$out/notifications.log" 2>/dev/null))"
shown=$(grep -F "shown " "$out/notifications.log" | grep -F "Tersimpan: $SAVE_TO" | head -n 1)
gone=$(grep -F "gone " "$out/notifications.log" | grep -F "Tersimpan: $SAVE_TO" | head -n 1)
[ -n "$shown" ] && [ -n "$gone" ] || fail "blocking save: \"Tersimpan: …\" not shown and gone: $(cat "$out/notifications.log")"
returned=$(cat "$DIALOG_RETURNED")
# (how soon after is the machine's pace, not the program's: only the order and the four seconds)
awk -v r="$returned" -v s="$(field shown "$shown")" -v g="$(field gone "$gone")" \
  'BEGIN { exit !(s >= r - 0.05 && g - s >= 3.95) }' ||
  fail "blocking save: dialog returned at $returned, shown at $(field shown "$shown"), gone at $(field gone "$gone")"
# The two-line notification's box holds its whole text, above the window's bottom edge.
lines=$(field lines "$shown"); box=$(field box "$shown"); text=$(field text "$shown"); bottom=$(field bottom "$shown")
awk -v n="$lines" -v b="$box" -v t="$text" -v y="$bottom" 'BEGIN { exit !(n >= 2 && b >= t + 16 && y <= 870) }' ||
  fail "blocking save: the notification box does not fit its text: $shown"
cp "$out/notification-1.png" "$out/two-line-notification.png"

# ---- A data folder that cannot be written: one notification, again only after a write succeeded.
rm -rf "$out/data"
mkdir -p "$dir"
{
  printf 'tavik-session 1\n'
  printf 'project\n%d\n%s\n' "$(printf '%s' "$project" | wc -c)" "$project"
  printf 'settings\n16\n0.02;1;1;0;1;0;0\n'
} >"$store"
TAVIK_OPEN="ack" run unwritable
focus
break_folder() { mv "$dir" "$dir.away" && printf 'not a folder' >"$dir"; }
mend_folder() { rm -f "$dir" && mv "$dir.away" "$dir"; }
notices() { grep -c "^shown .*Autosave gagal: sesi tidak tersimpan di $dir (sebagian jalurnya bukan folder)" "$out/notifications.log"; }
writes() { local n; n=$(grep -c '^store ' "$out/notifications.log" 2>/dev/null); echo "${n:-0}"; }
# Each edit is autosaved: the frames kept coming until the store's next write (or failure) is logged.
edit() {
  local before
  before=$(writes)
  if [ "$1" = delete ]; then ctrl_key a; xdotool key Delete; else ctrl_key "$1"; fi
  for _ in $(seq 1200); do
    [ "$(writes)" -gt "$before" ] && return 0
    frames_for 1
  done
  fail "unwritable: no store write within 120 s of the edit ($1)"
}
break_folder
edit delete
edit z
edit y
[ "$(grep -c '^store failed' "$out/notifications.log")" -ge 2 ] || fail "unwritable: fewer than two failed writes"
[ "$(notices)" = 1 ] || fail "unwritable: not notified exactly once: $(cat "$out/notifications.log")"
mend_folder
edit z
grep -q '^store ok' "$out/notifications.log" || fail "unwritable: no write after the folder was mended"
break_folder
edit y
[ "$(notices)" = 2 ] || fail "unwritable: a failure after a good write not notified again"
mend_folder
stop unwritable
[ "$(store_value clean_exit)" = 1 ] || fail "unwritable: the store was not written at exit once the folder was back"
echo "ok: window ${width}x${height}, fonts, notice, sample model, ack, autosave and recovery, clean exit, analyses logged, model check, store faults kept aside, stale temporary files, blocking save, two-line notification, unwritable data folder; screenshots in $out"
