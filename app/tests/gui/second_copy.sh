#!/usr/bin/env bash
# The data folder's files, each start in a folder of its own:
# - a pipe named "tavik.log" in the data folder: the window opens all the same (a blocking open
#   of the log would wait for a reader of the pipe for good), and the pipe is left a pipe;
# - two copies on one data folder: the second says in its message window that another copy keeps
#   the session, logs that it writes none, and at its end the first copy's store is as it was.
# Usage: second_copy.sh TAVIK_EXECUTABLE OUTPUT_FOLDER. Skips (77) without a display.
set -uo pipefail
exe=$1
out=$2
source "$(dirname "$0")/lib.sh"
gui_begin "$out"

# Starts tavik on the data folder $1 with its self-check report in $2; its process id in $pid once
# the report is there (60 s at most).
start_on() {
  local data=$1 dir=$2
  mkdir -p "$dir"
  XDG_DATA_HOME="$data" TAVIK_SELF_CHECK="$dir" env -u TAVIK_OPEN "$exe" &
  pid=$!
  for _ in $(seq 600); do
    [ -f "$dir/ready" ] && return 0
    kill -0 $pid 2>/dev/null || fail "$dir: tavik ended early"
    sleep 0.1
  done
  kill -KILL $pid
  fail "$dir: no self-check report within 60 s"
}
stop() {
  kill -TERM "$1"
  wait "$1" || fail "exit status $? after SIGTERM"
}

# 1. a pipe in the log's place
data="$out/pipe/data"
mkdir -p "$data/Tavik"
mkfifo "$data/Tavik/tavik.log"
start_on "$data" "$out/pipe/run"
stop $pid
[ -p "$data/Tavik/tavik.log" ] || fail "the pipe in the log's place was replaced"

# 2. two copies on one data folder
data="$out/two/data"
mkdir -p "$data"
start_on "$data" "$out/two/first"
first=$pid
[ -f "$data/Tavik/session.tvs.lock" ] || fail "the first copy holds no lock file"
start_on "$data" "$out/two/second"
second=$pid
grep -q "^window Sesi dipakai jendela Tavik lain###" "$out/two/second/fonts.txt" ||
  fail "the second copy shows no message window \"Sesi dipakai jendela Tavik lain\""
grep -q "session store written by another running copy; this copy writes none" "$data/Tavik/tavik.log" ||
  fail "the second copy did not log that it writes no session"
before=$(cat "$data/Tavik/session.tvs" 2>/dev/null | md5sum)
stop $second
after=$(cat "$data/Tavik/session.tvs" 2>/dev/null | md5sum)
[ "$before" = "$after" ] || fail "the second copy's end changed the first copy's store"
stop $first
grep -q "^clean_exit$" "$data/Tavik/session.tvs" || fail "the first copy wrote no store at its end"
echo "second copy: ok"
