#!/usr/bin/env bash
# F5 beside the window under a display: the benchmarks' 20-storey building (FIXTURE_PROJECT tall)
# is opened at start and F5 pressed with xdotool. While the analysis runs, the self-check's
# frames.log must gain many frames drawing the job's strip, its fraction rising and never going
# back; a click on the strip's "Batal" then ends the job, "Dibatalkan: …" is notified, and the
# project the session store keeps at exit is the project opened, its file untouched.
# Usage: job_frames.sh TAVIK_EXECUTABLE FIXTURE_PROJECT OUTPUT_FOLDER. Skips (77) without a
# display or without xdotool.
set -uo pipefail
exe=$1
fixture=$2
out=$3
. "$(dirname "$0")/lib.sh"
gui_begin "$out"
command -v xdotool >/dev/null || { echo "no xdotool: skipped"; exit 77; }
"$fixture" tall "$out/tall.tvq" || fail "no 20-storey fixture file"
cp "$out/tall.tvq" "$out/tall.orig"

dir="$out/run"
log="$dir/frames.log"
mkdir -p "$dir/data"
XDG_DATA_HOME="$dir/data" TAVIK_SELF_CHECK="$dir" TAVIK_OPEN=ack "$exe" "$out/tall.tvq" &
pid=$!
end() { kill -KILL $pid 2>/dev/null; fail "$@"; }
# poll SECONDS TEST...: TEST every 0.1 s until it holds (status 0) or SECONDS pass (status 1)
poll() {
  local n=$(($1 * 10))
  shift
  for _ in $(seq $n); do
    "$@" && return 0
    kill -0 $pid 2>/dev/null || end "tavik ended early"
    sleep 0.1
  done
  return 1
}
job_frames() { [ -f "$log" ] && awk '$3 == "job" { n++ } END { print n + 0 }' "$log" || echo 0; }
strip_drawn() { [ "$(job_frames)" -ge "$1" ]; }
ended() { grep -q " idle$" "$log" 2>/dev/null; }

poll 120 test -f "$dir/ready" || end "no self-check report within 120 s"
wid=$(xdotool search --onlyvisible --pid $pid | head -n 1)
[ -n "$wid" ] || end "no window"
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key F5
poll 60 strip_drawn 1 || end "F5 drew no job strip within 60 s"

# many frames while it runs, the bar moving: 30 frames with the strip and a fraction above the first
last_fraction() { awk '$3 == "job" { f = $4 } END { print f }' "$log"; }
moving() {
  ended && end "the analysis ended after $(job_frames) frames with its strip (fraction $(last_fraction)), before the check could cancel it"
  awk '$3 == "job" { n++; if (n == 1) first = $4; if ($4 > first) up = 1 }
       END { exit !(n >= 30 && up) }' "$log"
}
poll 90 moving || end "$(job_frames) frames with the job strip in 90 s, fraction $(last_fraction)"
awk '$3 == "job" && $4 < last { bad = 1 } $3 == "job" { last = $4 } END { exit bad }' "$log" ||
  end "the job's fraction went back"

# Batal: the pointer on the button for a few frames, then a click
read -r x y < <(awk '$3 == "job" { x = $6; y = $7 } END { print x, y }' "$log")
xdotool mousemove --window "$wid" "$x" "$y"
at=$(job_frames)
poll 20 strip_drawn $((at + 3)) || ended || end "no frames after the pointer moved"
ended && end "the analysis ended before it could be cancelled"
xdotool click 1
poll 30 ended || end "the job still runs 30 s after Batal"
poll 10 grep -q "Dibatalkan: " "$dir/notifications.log" ||
  end "no \"Dibatalkan: …\" notified after Batal"
frames=$(job_frames)
kill -TERM $pid
wait $pid || fail "exit status $? after SIGTERM"

cmp -s "$out/tall.tvq" "$out/tall.orig" || fail "the project file changed"
# the project kept at exit, against the project of a start that only opened the file
kept() {  # kept DIR: the project of the session store in DIR, in a canonical form
  awk 'f==2{print; exit} f==1{f=2} $0=="project" && f==0{f=1}' "$1/data/Tavik/session.tvs" |
    perl -MJSON::PP -e 'local $/; print JSON::PP->new->canonical->encode(JSON::PP->new->decode(<STDIN>))'
}
TAVIK_OPEN=ack self_check "$out/opened" opened 120 "$out/tall.tvq"
kept "$dir" >"$out/after-cancel.json" || fail "no project in the session store after the cancel"
kept "$out/opened" >"$out/opened.json" || fail "no project in the session store of the plain start"
cmp -s "$out/after-cancel.json" "$out/opened.json" || fail "the project kept after the cancel differs from the one opened"
echo "ok: $frames frames drawn while the analysis ran, the bar rising; Batal ended it, the project unchanged"
