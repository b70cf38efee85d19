# Shared steps of the GUI checks, sourced by each script after it has set `exe` (tavik) or
# `driver` (the screenshot driver) and `out`:
#   gui_begin OUT        skips (77) without a display, else a fresh OUT and the common environment
#   draw_scene SCENE     the driver's picture of SCENE as $out/SCENE.png (and its texts as
#                        $out/SCENE.txt), with the data folder $out/data
#   fail TEXT...         prints FAIL: TEXT and ends the script with status 1
#   self_check DIR LABEL [SECONDS] [ARGS...]
#                        one start of tavik with its data and self-check report in DIR, waited
#                        for (60 s unless given) and then ended by SIGTERM; the caller's
#                        TAVIK_OPEN and other variables set before the call are passed on
#   start NAME SCRIPT [ARGS...]
#                        self_check with TAVIK_OPEN=SCRIPT and ARGS in $out/NAME (120 s), its
#                        screenshot kept as $out/NAME.png
#   has_text NAME PATTERN, lacks_text NAME PATTERN
#                        a drawn text of start NAME matches (none matches) the extended regular
#                        expression
fail() { echo "FAIL: $*"; exit 1; }

gui_begin() {
  [ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
  rm -rf "$1"
  mkdir -p "$1"
  unset APPDATA
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

self_check() {
  local dir=$1 label=$2 limit=${3:-60}
  shift $(($# < 3 ? $# : 3))
  rm -rf "$dir/data" "$dir/ready" "$dir/texts.txt" "$dir/screenshot.png"
  mkdir -p "$dir/data"
  XDG_DATA_HOME="$dir/data" TAVIK_SELF_CHECK="$dir" "$exe" "$@" &
  local pid=$!
  for _ in $(seq $((limit * 10))); do
    [ -f "$dir/ready" ] && break
    kill -0 $pid 2>/dev/null || fail "$label: tavik ended early"
    sleep 0.1
  done
  [ -f "$dir/ready" ] || { kill -KILL $pid; fail "$label: no self-check report within $limit s"; }
  kill -TERM $pid
  wait $pid || fail "$label: exit status $? after SIGTERM"
}

draw_scene() {
  mkdir -p "$out/data"
  XDG_DATA_HOME="$out/data" timeout 120 env -u TAVIK_OPEN -u TAVIK_SELF_CHECK "$driver" "$1" "$out" ||
    fail "$1: driver exit status $?"
  [ -s "$out/$1.png" ] || fail "$1: no picture"
}

start() {
  local name=$1 script=$2
  shift 2
  TAVIK_OPEN="$script" self_check "$out/$name" "$name" 120 "$@"
  cp "$out/$name/screenshot.png" "$out/$name.png"
}

has_text() { grep -qE "^text $2\$" "$out/$1/texts.txt" || fail "$1: no drawn text matching \"$2\""; }
lacks_text() { ! grep -qE "^text $2\$" "$out/$1/texts.txt" || fail "$1: drawn text matching \"$2\""; }
