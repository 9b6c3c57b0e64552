#!/usr/bin/env bash
# Runs the mascot on an X server of its own (Xvfb) and writes the README's
# screenshot: the window while the speech balloon shows its first idle line.
# Usage: bash scripts/screenshot.sh [build-dir] [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(realpath -m "${2:-docs/screenshot.png}")
bash scripts/setup.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build"

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  # The program first: it must not outlive its display.
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

wait_until() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    if [ $SECONDS -ge $deadline ]; then echo "timed out waiting for $what" >&2; exit 1; fi
    sleep 0.1
  done
}

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
wait_until 10 "Xvfb" test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"

(cd "$build" && exec ./zelvic >"$work/out.txt" 2>&1) &
app_pid=$!
wait_until 30 "the window" bash -c "xdotool search --name '^zelvic$' >/dev/null 2>&1"
window=$(xdotool search --name '^zelvic$' | head -n 1)
# An idle tick shows the balloon nine times in ten; it has popped in a
# second later and stays until the next tick.
wait_until 60 "the balloon" grep -q '^Main:239: ///' "$work/out.txt"
sleep 1.5
mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
echo "wrote $out"
