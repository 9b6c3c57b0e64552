#!/usr/bin/env bash
# The program's X server goes away while it runs: the program must end by
# itself, soon, without burning a core on the dead connection.
#
# Usage: zelvic-lost-display.sh BUILD_DIR
set -uo pipefail

build=$(cd "$1" && pwd)
readonly kStartTimeout=${ZELVIC_E2E_TIMEOUT:-30}
readonly kExitTimeout=5

command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -f "$work/err.txt" ] && { echo "--- standard error"; cat "$work/err.txt"; }
  exit 1
}

# The server picks a free display number and tells it on descriptor 3.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
deadline=$((SECONDS + kStartTimeout))
until [ -s "$work/display" ]; do
  [ $SECONDS -ge $deadline ] && fail "Xvfb did not start"
  sleep 0.1
done

(cd "$build" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  DISPLAY=":$(head -n 1 "$work/display")" exec ./zelvic >"$work/out.txt" 2>"$work/err.txt") &
app_pid=$!

# Running with its scene built: the whole start-up trace is written by then.
expected=$(wc -l <"$(dirname "$0")/startup-trace.txt")
deadline=$((SECONDS + kStartTimeout))
until [ "$(wc -l <"$work/out.txt" 2>/dev/null || echo 0)" -ge "$expected" ]; do
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its scene was built"
  [ $SECONDS -ge $deadline ] && fail "no whole start-up trace after ${kStartTimeout}s"
  sleep 0.1
done

kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""

deadline=$((SECONDS + kExitTimeout))
while kill -0 "$app_pid" 2>/dev/null; do
  if [ $SECONDS -ge $deadline ]; then
    state=$(awk '{ print $3 }' "/proc/$app_pid/stat" 2>/dev/null)
    fail "still running ${kExitTimeout}s after its X server ended (state ${state:-?})"
  fi
  sleep 0.1
done
wait "$app_pid"
status=$?
app_pid=""
[ "$status" = 1 ] || fail "exit status $status, not 1"
grep -q 'connection to the X server was lost' "$work/err.txt" || fail "standard error does not say why it ended"
echo "PASS: lost display"
