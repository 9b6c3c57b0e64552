#!/usr/bin/env bash
# Hostile asset packs against the real program, one row of the table below
# each: a copy of the demo pack turned by tools/hostile-packs into one crafted
# case, run on an X server of its own (Xvfb) within a time bound and under a
# bound on its peak resident memory (VmHWM, sampled every 0.1 s; the program
# is ended as soon as it passes the bound).
#
# Usage: hostile-packs.sh BUILD_DIR [quick|slow|all|ROW...] (default quick)
#
# Outcomes:
#   scene        the scene is built (title "zelvic", the whole start-up trace)
#                and keeps answering: a click on the first category button
#                gives its trace line, and no error is reported
#   error:TEXT   "Error: TEXT" on standard error ("*" in TEXT stands for any
#                text), the Error box, exit status 255
# Actions, done once the scene is built: "click", or "resize" (the window to
# 32767x32767, then the click), or "prompt": the click answered within 2 s of
# the scene appearing. Two actions are start conditions instead:
# "stdout-closed" starts the program with standard output closed (no trace
# lines: the scene is its window, and the click must change the window's
# pixels), "stderr-closed" with standard error closed (the error's text is not
# checked). Either way the closed descriptor must be open on /dev/null.
#
# Every row also ends within a second of SIGTERM (see "The end on a signal").
# A row with a note in its last column fails until the fix it names is in:
# it is run and reported as XFAIL (or XPASS) without failing the run.
# Environment: HOSTILE_SCALE multiplies every time and memory bound (the
# sanitizer build runs with 4).
set -uo pipefail

build=$(cd "$1" && pwd)
selection=${2:-quick}
here=$(cd "$(dirname "$0")" && pwd)
scale=${HOSTILE_SCALE:-1}
tool=$build/tools/hostile-packs/hostile-packs

# name | tool case (- none) | outcome | seconds | MB | action | speed | note (expected to fail until ...)
readonly table=(
  "demo|-|scene|30|400|click|quick|"
  "fifo-font|fifo-font|scene|30|400|click|quick|"
  "fifo-assetspath-font|fifo-assetspath-font|scene|30|400|click|quick|"
  "long-line|long-line|error:[lime.app.Preloader] ERROR: Error loading asset \"ZelvicText\": Cannot read file \"*/data/ZelvicText.xml\": File too large (more than 67108864 bytes)|30|1024|click|quick|"
  "nul-reference|nul-reference|error:Entry Uranai_0 refers to a character XML does not allow: &#0;|30|400|click|quick|"
  "button-self-nesting|button-self-nesting|scene|30|400|click|quick|"
  "huge-image|huge-image|error:[lime.app.Preloader] ERROR: Error loading asset \"lib/zelvic/shell.png\": Cannot decode image \"*/lib/zelvic/shell.png\"|30|400|click|quick|"
  "zero-library|zero-library|error:[lime.app.Preloader] ERROR: Invalid char * at position 0|30|400|click|quick|"
  "zero-manifest|zero-manifest|error:[lime.app.Preloader] ERROR: Cannot parse asset manifest for library \"default\"|30|400|click|quick|"
  "zero-text|zero-text|error:Document is missing element all|30|400|click|quick|"
  "zero-font|zero-font|scene|30|400|click|quick|"
  "zero-image|zero-image|error:[lime.app.Preloader] ERROR: Error loading asset \"lib/zelvic/shell.png\": Cannot decode image \"*/lib/zelvic/shell.png\"|30|400|click|quick|"
  "loop-library|loop-library|error:[lime.app.Preloader] ERROR: [IOErrorEvent type=\"ioError\" bubbles=false cancelable=false text=\"Cannot read file \"*/lib/zelvic/zelvic.dat\": Too many levels of symbolic links\" errorID=0]|30|400|click|quick|"
  "fifo-library|fifo-library|error:[lime.app.Preloader] ERROR: [IOErrorEvent type=\"ioError\" bubbles=false cancelable=false text=\"Cannot read file \"*/lib/zelvic/zelvic.dat\": Invalid argument\" errorID=0]|30|400|click|quick|"
  "loop-font|loop-font|scene|30|400|click|quick|"
  "truncated-font|truncated-font|scene|30|400|click|quick|"
  "sprite-doubling|sprite-doubling|scene|60|1024|click|slow|"
  "button-doubling|button-doubling|scene|60|1024|click|slow|"
  "glyph-multiplied|glyph-multiplied|scene|60|1024|click|slow|"
  "huge-shape|huge-shape|scene|60|1024|click|slow|"
  "many-creates|many-creates|scene|60|1024|click|slow|"
  "nested-html|nested-html|scene|60|1024|click|slow|"
  "non-finite-values|non-finite-values|scene|30|1024|click|quick|"
  "non-finite-frame-rate|non-finite-frame-rate|scene|30|1024|click|quick|"
  "huge-resize|-|scene|60|1024|resize|slow|"
  # The scene-wide budgets: objects, drawing commands, kept surfaces, library text.
  "doubling-behind-clips|doubling-behind-clips|scene|60|1024|click|slow|"
  "drawing-placed|drawing-placed|scene|60|1024|click|slow|"
  "gradient-repeated|gradient-repeated|scene|60|1024|click|slow|"
  "tinted-picture|tinted-picture|scene|60|1024|click|slow|"
  "blurred-objects|blurred-objects|scene|60|1024|click|slow|"
  "long-field-text|long-field-text|scene|30|1024|click|quick|"
  "html-paragraphs|html-paragraphs|scene|60|1024|click|slow|"
  "shared-frames|shared-frames|scene|60|1024|click|slow|"
  # Effects on a frame: masks, filters, a button's layer.
  "multiplied-mask|multiplied-mask|scene|60|400|click|slow|"
  "many-filters|many-filters|scene|30|400|click|quick|"
  "filtered-objects|filtered-objects|scene|30|400|click|quick|"
  "button-with-filter|button-with-filter|scene|30|400|click|quick|"
  # scale: big scenes answer at once and end at once (renderer block)
  "sprite-doubling-prompt|sprite-doubling|scene|60|1024|prompt|slow|"
  "many-movers|many-movers|scene|60|1024|prompt|slow|"
  # Files of bounded size, the Error box and the standard streams.
  "long-entry|long-entry|scene|30|1024|click|quick|"
  "many-entries|many-entries|scene|30|1024|click|quick|"
  "sparse-text|sparse-text|error:[lime.app.Preloader] ERROR: Error loading asset \"ZelvicText\": Cannot read file \"*/data/ZelvicText.xml\": File too large (more than 67108864 bytes)|30|1024|click|quick|"
  "sparse-library|sparse-library|error:[lime.app.Preloader] ERROR: [IOErrorEvent type=\"ioError\" bubbles=false cancelable=false text=\"Cannot read file \"*/lib/zelvic/zelvic.dat\": File too large (more than 67108864 bytes)\" errorID=0]|30|1024|click|quick|"
  "sparse-font|sparse-font|scene|30|1024|click|quick|"
  "sparse-image|sparse-image|error:[lime.app.Preloader] ERROR: Error loading asset \"lib/zelvic/shell.png\": Cannot read file \"*/lib/zelvic/shell.png\": File too large (more than 134217728 bytes)|30|1024|click|quick|"
  "long-message|long-message|error:[lime.app.Preloader] ERROR: [IOErrorEvent type=\"ioError\" bubbles=false cancelable=false text=\"Cannot read file \"*/lib/zelvic/a*a.dat\": File name too long\" errorID=0]|30|1024|click|quick|"
  "stdout-closed|-|scene|30|400|stdout-closed|quick|"
  "stderr-closed|zero-text|error:Document is missing element all|30|400|stderr-closed|quick|"
)

for t in Xvfb xdotool xwininfo import md5sum; do
  command -v "$t" >/dev/null || { echo "SKIP: $t is not installed"; exit 77; }
done
[ -x "$tool" ] || { echo "no tool at $tool"; exit 2; }
[ -x "$build/zelvic" ] || { echo "no program at $build/zelvic"; exit 2; }

work=$(mktemp -d)
xvfb_pid="" app_pid=""
end_group() {
  kill -- "-$1" 2>/dev/null || return 0
  for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -KILL -- "-$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
cleanup() {
  [ -n "$app_pid" ] && end_group "$app_pid"
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: no Xvfb"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

last_trace=$(tail -n 1 "$here/startup-trace.txt")
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Per row: the outcome's reason when it failed, and what was measured.
reason="" peak_kb=0 started=0
sample() {
  local hwm
  hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$app_pid/status" 2>/dev/null)
  [ -n "$hwm" ] && [ "$hwm" -gt "$peak_kb" ] && peak_kb=$hwm
  return 0
}
running() { kill -0 "$app_pid" 2>/dev/null; }
error_box() { xwininfo -root -children 2>/dev/null | awk '$2 == "\"Error\":" { print $1; exit }'; }
scene_window() { xdotool search --name '^zelvic$' 2>/dev/null | head -n 1; }
scene_built() { [ -n "$(scene_window)" ] && grep -qxF "$last_trace" "$work/out.txt"; }

# Polls `$@` (sampling memory meanwhile) until it holds, the deadline passes
# or memory passes the bound; sets `reason` on failure.
poll() {
  local deadline_ms=$1 bound_kb=$2
  shift 2
  while :; do
    sample
    [ "$peak_kb" -gt "$bound_kb" ] && { reason="peak memory ${peak_kb} kB passed ${bound_kb} kB"; return 1; }
    "$@" && return 0
    [ "$(now_ms)" -ge "$deadline_ms" ] && { reason="timed out waiting for: $*"; return 1; }
    sleep 0.1
  done
}

click_answers() {
  local window=$1 deadline_ms=$2 bound_kb=$3 before
  before=$(grep -c '^Main:224: ' "$work/out.txt")
  xdotool mousemove --window "$window" 51 414 click 1
  poll "$deadline_ms" "$bound_kb" bash -c "[ \$(grep -c '^Main:224: ' '$work/out.txt') -gt $before ]"
}

# The program's descriptor $1 is open on /dev/null.
on_null() { [ "$(readlink "/proc/$app_pid/fd/$1" 2>/dev/null)" = /dev/null ]; }
window_pixels() { import -window "$1" rgb:- 2>/dev/null | md5sum; }
pixels_changed() { [ "$(window_pixels "$1")" != "$2" ]; }
scene_shown() { [ -n "$(scene_window)" ]; }

# With standard output closed no trace line tells that the scene is built or
# that the click was answered: the window does.
expect_unseen_scene() {
  local deadline_ms=$1 bound_kb=$2 window before
  poll "$deadline_ms" "$bound_kb" scene_shown || return 1
  on_null 1 || { reason="standard output is not open on /dev/null"; return 1; }
  window=$(scene_window)
  sleep 1
  before=$(window_pixels "$window")
  xdotool mousemove --window "$window" 51 414 click 1
  poll "$deadline_ms" "$bound_kb" pixels_changed "$window" "$before" || return 1
  running || { reason="the program ended"; return 1; }
  if grep -q '^Error: ' "$work/err.txt"; then reason="$(grep -m1 '^Error: ' "$work/err.txt")"; return 1; fi
}

expect_scene() {
  local action=$1 deadline_ms=$2 bound_kb=$3 window
  [ "$action" = stdout-closed ] && { expect_unseen_scene "$deadline_ms" "$bound_kb"; return; }
  poll "$deadline_ms" "$bound_kb" scene_built || return 1
  window=$(scene_window)
  [ "$action" = prompt ] && { expect_prompt "$window" "$bound_kb"; return; }
  # The click's answer comes after the resize: the program reads its events in order.
  [ "$action" = resize ] && xdotool windowsize "$window" 32767 32767 2>/dev/null
  click_answers "$window" "$deadline_ms" "$bound_kb" || return 1
  sleep 0.5
  sample
  running || { reason="the program ended"; return 1; }
  if grep -q '^Error: ' "$work/err.txt"; then reason="$(grep -m1 '^Error: ' "$work/err.txt")"; return 1; fi
  [ "$peak_kb" -le "$bound_kb" ] || { reason="peak memory ${peak_kb} kB passed ${bound_kb} kB"; return 1; }
}

# scale (renderer block): a click answered within 2 s of the scene appearing
# (the end within a second of SIGTERM follows for every row).
expect_prompt() {
  local window=$1 bound_kb=$2
  click_answers "$window" $(($(now_ms) + 2000 * scale)) "$bound_kb" ||
    { reason="no answer to a click within 2 s: $reason"; return 1; }
  running || { reason="the program ended"; return 1; }
  if grep -q '^Error: ' "$work/err.txt"; then reason="$(grep -m1 '^Error: ' "$work/err.txt")"; return 1; fi
  [ "$peak_kb" -le "$bound_kb" ] || { reason="peak memory ${peak_kb} kB passed ${bound_kb} kB"; return 1; }
}

# The extended regular expression of an outcome's text: "*" stands for any
# text (a path under the scratch directory), everything else for itself.
pattern() { printf '%s' "$1" | sed -e 's/[][\\.^$?+(){}|/]/\\&/g' -e 's/\*/.*/g'; }

box_or_ended() { [ -n "$(error_box)" ] || ! running; }
ended() { ! running; }

expect_error() {
  local message=$1 deadline_ms=$2 bound_kb=$3 action=$4 box status
  poll "$deadline_ms" "$bound_kb" box_or_ended || return 1
  box=$(error_box)
  if [ "$action" = stderr-closed ] && [ -n "$box" ]; then
    on_null 2 || { reason="standard error is not open on /dev/null"; return 1; }
  fi
  [ -n "$box" ] && xdotool key --window "$box" Return
  poll "$deadline_ms" "$bound_kb" ended || return 1
  wait "$app_pid"
  status=$?
  app_pid=""
  [ "$action" = stderr-closed ] || grep -qxE "Error: $(pattern "$message")" "$work/err.txt" ||
    { reason="standard error lacks 'Error: $message': $(grep -m1 '^Error: ' "$work/err.txt")"; return 1; }
  [ -n "$box" ] || { reason="no Error box"; return 1; }
  [ "$status" = 255 ] || { reason="exit status $status, not 255"; return 1; }
}

run_row() {
  local name=$1 setup=$2 outcome=$3 seconds=$4 megabytes=$5 action=$6
  local pack="$work/pack" bound_kb=$((megabytes * 1024 * scale)) deadline_ms
  rm -rf "$pack"
  mkdir -p "$pack"
  cp "$build/zelvic" "$pack/"
  cp -r "$build/manifest" "$build/lib" "$build/data" "$build/font" "$build/AssetsPath" "$pack/"
  if [ "$setup" != - ] && ! "$tool" "$pack" "$setup"; then
    reason="the tool could not write the case"
    return 1
  fi
  reason="" peak_kb=0
  : >"$work/out.txt"
  : >"$work/err.txt"
  started=$(now_ms)
  deadline_ms=$((started + seconds * 1000 * scale))
  (
    cd "$pack" && export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    case "$action" in
      stdout-closed) exec setsid ./zelvic >&- 2>"$work/err.txt" ;;
      stderr-closed) exec setsid ./zelvic >"$work/out.txt" 2>&- ;;
      *) exec setsid ./zelvic >"$work/out.txt" 2>"$work/err.txt" ;;
    esac
  ) &
  app_pid=$!
  local result=0
  case "$outcome" in
    scene) expect_scene "$action" "$deadline_ms" "$bound_kb" || result=1 ;;
    error:*) expect_error "${outcome#error:}" "$deadline_ms" "$bound_kb" "$action" || result=1 ;;
  esac
  [ $result = 0 ] && [ -n "$app_pid" ] && { ends_on_sigterm 0 || result=1; }
  [ -n "$app_pid" ] && end_group "$app_pid"
  app_pid=""
  [ $result = 0 ] && { ends_on_sigterm_at_startup "$pack" "$deadline_ms" || result=1; }
  return $result
}

# ------------------------------------------------------ the end on a signal
# A row ends within a second of SIGTERM (times HOSTILE_SCALE): once its
# outcome holds, while the scene runs (exit status 0, the loop's own end);
# and in a run of its own, SIGTERM half a second after the program's first
# window shows, in the middle of its start-up (0, or 143 while the Error box
# shows).
readonly end_bound_ms=$((1000 * scale))

# Sends SIGTERM to the program alone and waits for its end; the statuses allowed follow.
ends_on_sigterm() {
  local sent status allowed
  sent=$(now_ms)
  kill -TERM "$app_pid" 2>/dev/null
  while running; do
    [ $(($(now_ms) - sent)) -gt "$end_bound_ms" ] && { reason="still running $(($(now_ms) - sent)) ms after SIGTERM"; return 1; }
    sleep 0.02
  done
  wait "$app_pid"
  status=$?
  app_pid=""
  for allowed in "$@"; do [ "$status" = "$allowed" ] && return 0; done
  reason="exit status $status after SIGTERM, not one of: $*"
  return 1
}

first_window() { [ -n "$(xdotool search --name '^[Zz]elvic$' 2>/dev/null)" ] || [ -n "$(error_box)" ] || ! running; }

ends_on_sigterm_at_startup() {
  local pack=$1 deadline_ms=$2 result=0
  (cd "$pack" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec setsid ./zelvic >"$work/out.txt" 2>"$work/err.txt") &
  app_pid=$!
  poll "$deadline_ms" "$((1 << 30))" first_window || result=1
  sleep 0.5
  if [ $result = 0 ] && running; then
    ends_on_sigterm 0 143 || { reason="at start-up: $reason"; result=1; }
  fi
  [ -n "$app_pid" ] && end_group "$app_pid"
  app_pid=""
  return $result
}

selected() {
  local name=$1 speed=$2 s
  case "$selection" in
    all) return 0 ;;
    quick | slow) [ "$speed" = "$selection" ] ;;
    *) for s in $selection ${*:3}; do [ "$s" = "$name" ] && return 0; done; return 1 ;;
  esac
}

shift
failures=0
printf '%-24s %-6s %8s %9s  %s\n' row result seconds "peak MB" detail
for row in "${table[@]}"; do
  IFS='|' read -r name setup outcome seconds megabytes action speed note <<<"$row"
  selected "$name" "$speed" "$@" || continue
  verdict=PASS
  run_row "$name" "$setup" "$outcome" "$seconds" "$megabytes" "$action" || verdict=FAIL
  elapsed_ms=$(($(now_ms) - started))
  detail=$reason
  if [ -n "$note" ]; then
    [ $verdict = PASS ] && verdict=XPASS || verdict=XFAIL
    detail="${detail:+$detail; }expected to fail until $note"
  fi
  [ $verdict = FAIL ] && failures=$((failures + 1))
  printf '%-24s %-6s %8s %9s  %s\n' "$name" "$verdict" "$((elapsed_ms / 1000)).$(((elapsed_ms % 1000) / 100))" \
    "$((peak_kb / 1024))" "$detail"
  if [ $verdict = FAIL ]; then
    echo "--- standard output of $name (last lines)"
    tail -n 3 "$work/out.txt" | cut -c 1-200
    echo "--- standard error of $name (last lines)"
    tail -n 5 "$work/err.txt" | cut -c 1-400
  fi
done
[ $failures = 0 ] || { echo "FAIL: $failures row(s)"; exit 1; }
echo "PASS"
