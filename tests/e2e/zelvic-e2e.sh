#!/usr/bin/env bash
# End-to-end runs of the real program on an X server of its own (Xvfb), with
# a copy of the program and of the demo asset pack in a scratch directory.
#
# Usage: zelvic-e2e.sh BUILD_DIR CASE
#   session          start-up trace, title, every category button, panel
#                    clicks until idle, an idle tick with the balloon, pixels
#   broken-xml       malformed text asset: its error, exit status 255
#   missing-symbol   a symbol the scene asks for is gone: its error, 255
#   missing-manifest the "default" manifest is gone: its error, 255
#   box-signals      while the Error box shows, SIGTERM and SIGINT end the
#                    program by that signal, and its box goes with it; after
#                    SIGKILL of the program its box goes too
#   no-display       without DISPLAY, or with one naming no server (and no
#                    SDL_VIDEODRIVER): the error, 255, no hidden run
#
# Every wait has a deadline; the program and the X server are ended by their
# process ids, the program first (it must not outlive its display).
set -uo pipefail

build=$1
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)
# Deadlines in seconds, generous for a loaded machine: every wait is for a
# condition, and only a run that fails waits this long.
readonly kStartTimeout=${ZELVIC_E2E_TIMEOUT:-30}
readonly kWait=${ZELVIC_E2E_WAIT:-60}

for tool in Xvfb xdotool xwininfo convert import; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
# Ends a process group: SIGTERM, then SIGKILL after a second (SDL turns
# SIGTERM into a quit event, which a modal box never reads).
end_group() {
  kill -- "-$1" 2>/dev/null || return 0
  local tries
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL -- "-$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
cleanup() {
  [ -n "$app_pid" ] && end_group "$app_pid"
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Where every thread of the program's processes waits, for a run that hangs:
# a backtrace when gdb is there, the kernel's wait channel otherwise.
show_threads() {
  [ -n "$app_pid" ] || return 0
  local pid task
  for pid in $(pgrep -g "$app_pid"); do
    echo "--- process $pid: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    if command -v gdb >/dev/null; then
      gdb -p "$pid" -batch -ex 'thread apply all bt 16' 2>/dev/null | grep -E '^(Thread|#)'
    else
      for task in /proc/"$pid"/task/*; do
        echo "thread ${task##*/}: $(cat "$task/comm" 2>/dev/null) waits in $(cat "$task/wchan" 2>/dev/null)"
      done
    fi
  done
}

fail() {
  echo "FAIL: $*"
  running && show_threads
  if [ -f "$work/out.txt" ]; then
    echo "--- standard output (last lines)"
    tail -n 20 "$work/out.txt"
  fi
  if [ -f "$work/err.txt" ]; then
    echo "--- standard error"
    cat "$work/err.txt"
  fi
  exit 1
}

# Polls `$@` every 0.1 s until it succeeds; fails after `seconds`.
wait_until() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $deadline ] && fail "timed out after ${seconds}s waiting for $what"
    sleep 0.1
  done
}

start_display() {
  # The server picks a free display number and tells it on descriptor 3.
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  wait_until "$kWait" "Xvfb" test -s "$work/display"
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# The program and the pack, copied: the copy finds its assets beside itself
# and its fonts under the working directory.
copy_pack() {
  mkdir -p "$work/pack"
  cp "$build/zelvic" "$work/pack/"
  cp -r "$build/manifest" "$build/lib" "$build/data" "$build/font" "$build/AssetsPath" "$work/pack/"
}

start_program() {
  # The process ends with its heap in place (exit), which is no leak. It runs
  # in a process group of its own, so that ending it also ends the helper
  # process that draws its error box.
  (cd "$work/pack" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec setsid ./zelvic "$@" >"$work/out.txt" 2>"$work/err.txt") &
  app_pid=$!
}

running() { kill -0 "$app_pid" 2>/dev/null; }
lines() { wc -l <"$work/out.txt"; }

# Waits for the program to end by itself; its exit status goes to `status`.
status=""
wait_for_exit() {
  wait_until "$kStartTimeout" "the program to end" bash -c "! kill -0 $app_pid 2>/dev/null"
  wait "$app_pid"
  status=$?
  app_pid=""
}

# The modal "Error" box, dismissed with Return as a user would. Its title is
# only in UTF-8 properties, which xdotool's name search does not read.
error_box=""
find_error_box() {
  error_box=$(xwininfo -root -children 2>/dev/null | awk '$2 == "\"Error\":" { print $1; exit }') && [ -n "$error_box" ]
}

box_or_ended() { find_error_box || ! running; }

expect_failure() {
  local message=$1
  start_program
  # SDL shows the box when it can draw it; when it cannot, the program ends at once.
  wait_until "$kStartTimeout" "the Error box or the end" box_or_ended
  if [ -n "$error_box" ]; then
    grep -qxF "Error: $message" "$work/err.txt" || fail "standard error lacks 'Error: $message' while the box shows"
    xdotool key --window "$error_box" Return
  fi
  wait_for_exit
  [ "$status" = 255 ] || fail "exit status $status, not 255"
  grep -qxF "Error: $message" "$work/err.txt" || fail "standard error lacks 'Error: $message'"
  echo "PASS: $case_name"
}

# ------------------------------------------------------- ending the box

# Processes forked by the program (the one that draws the box).
children() { pgrep -P "$1"; }
none_alive() {
  local pid
  for pid in "$@"; do kill -0 "$pid" 2>/dev/null && return 1; done
  return 0
}
no_error_box() { ! find_error_box; }

# One row per signal: the signal sent to the program alone (not its group),
# and the exit status the shell reports for the program (128 + the signal's
# number for an end by that signal).
box_signals() {
  start_display
  copy_pack
  sed -i 's|</all>|</al>|' "$work/pack/data/ZelvicText.xml"
  local row signal expected
  for row in TERM:143 INT:130 KILL:137; do
    signal=${row%%:*}
    expected=${row##*:}
    start_program
    wait_until "$kStartTimeout" "the Error box ($signal)" find_error_box
    local box_processes
    box_processes=$(children "$app_pid")
    [ -n "$box_processes" ] || fail "no process draws the box ($signal)"
    kill "-$signal" "$app_pid"
    wait_until "$kWait" "the program to end on SIG$signal" bash -c "! kill -0 $app_pid 2>/dev/null"
    wait "$app_pid"
    status=$?
    app_pid=""
    [ "$status" = "$expected" ] || fail "SIG$signal: exit status $status, not $expected"
    # shellcheck disable=SC2086
    wait_until "$kWait" "the box's process to end after SIG$signal" none_alive $box_processes
    wait_until "$kWait" "the box to close after SIG$signal" no_error_box
  done
  echo "PASS: box-signals"
}

# A display that is no X server: SDL would fall back to its offscreen driver.
no_display() {
  copy_pack
  local row message="Could not initialise the video system: no display is available"
  # The system's D-Bus library keeps a buffer past exit; the sanitizer build
  # would report it and change the exit status.
  local no_leak_check="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  for row in unset :99; do
    if [ "$row" = unset ]; then
      (cd "$work/pack" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$no_leak_check" setsid ./zelvic \
        >"$work/out.txt" 2>"$work/err.txt") &
    else
      # A display number no server answers on (its socket absent), far from
      # those that xvfb-run (from 99 up) and Xvfb -displayfd (from 0 up) take:
      # the program asks a refusing display again for about a second.
      local n=$((4000 + RANDOM % 1000))
      while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
      (cd "$work/pack" && DISPLAY=":$n" exec env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$no_leak_check" setsid ./zelvic \
        >"$work/out.txt" 2>"$work/err.txt") &
    fi
    app_pid=$!
    wait_for_exit
    [ "$status" = 255 ] || fail "DISPLAY $row: exit status $status, not 255"
    grep -qxF "Error: $message" "$work/err.txt" || fail "DISPLAY $row: standard error lacks 'Error: $message'"
  done
  echo "PASS: no-display"
}

# ------------------------------------------------------------ the session

window=""
find_window() { window=$(xdotool search --name '^zelvic$' 2>/dev/null | head -n 1) && [ -n "$window" ]; }
titled_zelvic() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "zelvic" ]; }

shot() { import -window "$window" "$work/$1.png" 2>/dev/null; }
# "r g b" of a pixel of a screenshot.
pixel() {
  convert "$work/$1.png" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}
# A pixel of the panel's paper: light and warm.
is_paper() {
  local r g b
  read -r r g b < <(pixel "$1" "$2" "$3")
  [ "$r" -ge 235 ] && [ "$g" -ge 230 ] && [ "$b" -ge 210 ] && [ "$r" -ge "$b" ]
}
# A pixel of the balloon: white.
is_balloon() {
  local r g b
  read -r r g b < <(pixel "$1" "$2" "$3")
  [ "$r" -ge 240 ] && [ "$g" -ge 240 ] && [ "$b" -ge 240 ]
}
# Polls screenshots until the pixel is `want`: paper, other (not paper),
# balloon or no-balloon.
wait_pixel() {
  local what=$1 x=$2 y=$3 want=$4
  local deadline=$((SECONDS + kWait))
  while :; do
    shot probe
    case $want in
      paper) is_paper probe "$x" "$y" && return ;;
      other) is_paper probe "$x" "$y" || return ;;
      balloon) is_balloon probe "$x" "$y" && return ;;
      no-balloon) is_balloon probe "$x" "$y" || return ;;
    esac
    [ $SECONDS -ge $deadline ] && fail "pixel ($x,$y) never became $want: $what ($(pixel probe "$x" "$y"))"
    sleep 0.2
  done
}

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# Waits for a line matching the extended pattern after line `from`; its number goes to `found`.
found=0
wait_line() {
  local from=$1 pattern=$2
  wait_until "$kWait" "a line /$pattern/" bash -c "tail -n +$((from + 1)) '$work/out.txt' | grep -qE '$pattern'"
  found=$((from + $(tail -n +$((from + 1)) "$work/out.txt" | grep -nE "$pattern" | head -n 1 | cut -d: -f1)))
}
# The trace lines ("Main:...") from line `from` on.
trace_from() { tail -n +"$1" "$work/out.txt" | grep '^Main:'; }

# After a click on the panel at trace line `at`: either the entry's next line
# is shown (its trace line follows; more=1) or the panel has closed (more=0).
# The last click prints nothing after its own line, so both are polled.
more=0
next_line_or_closed() {
  if trace_from "$at" | sed -n 2p | grep -qE '^Main:213: [0-9]+///\.\.\.\.$'; then
    more=1
    return 0
  fi
  shot probe
  is_paper probe 225 360 && return 1
  more=0
}

session() {
  start_display
  copy_pack
  start_program
  local expected
  expected=$(wc -l <"$here/startup-trace.txt")
  wait_until "$kStartTimeout" "the start-up trace" bash -c "[ \$(wc -l <'$work/out.txt') -ge $expected ]"
  diff <(head -n "$expected" "$work/out.txt") "$here/startup-trace.txt" >"$work/trace.diff" ||
    fail "start-up trace differs: $(cat "$work/trace.diff")"
  wait_until "$kStartTimeout" "the window" find_window
  wait_until "$kWait" "the title zelvic" titled_zelvic

  # Button centres of the demo pack, and points of the panel and the icon.
  local categories=(Uranai Serif Song Story Ten) xs=(51 138 225 312 399)
  shot idle
  is_paper idle 225 360 && fail "the panel shows before any click"
  for i in 0 1 2 3 4; do
    local from
    from=$(lines)
    click "${xs[$i]}" 414
    wait_line "$from" '^Main:224: onclickbutton:'
    local at=$found
    wait_line "$at" '^Main:239: ///'
    local got
    got=$(trace_from "$at" | head -n 5 | cut -d: -f2 | tr '\n' ' ')
    [ "$got" = "224 226 235 237 239 " ] || fail "button ${categories[$i]}: trace lines $got"
    trace_from "$at" | sed -n 2p | grep -qxF "Main:226: ${categories[$i]}" || fail "button ${categories[$i]} not named"
    wait_pixel "panel open after ${categories[$i]}" 225 360 paper

    # Panel clicks until the click that finds no further line.
    local clicks=0 more=1
    while [ $more = 1 ]; do
      clicks=$((clicks + 1))
      [ $clicks -le 12 ] || fail "the panel never closed"
      from=$(lines)
      click 225 340
      wait_line "$from" '^Main:207: onclick:'
      at=$found
      wait_until "$kWait" "the next line or the panel closed (${categories[$i]})" next_line_or_closed
    done
    wait_pixel "buttons back after ${categories[$i]}" 225 360 other
    wait_pixel "button back" "${xs[$i]}" 414 other
  done

  # Idle again: a tick (nine in ten, every three seconds) shows the balloon
  # for a few seconds. The balloon shows after a tick's trace line that came
  # while it was hidden.
  wait_pixel "no balloon while the panel is open or just closed" 158 60 no-balloon
  local from
  from=$(lines)
  wait_until "$kWait" "an idle tick" bash -c "tail -n +$((from + 1)) '$work/out.txt' | grep -q '^Main:239: ///'"
  wait_pixel "the balloon after a tick" 158 60 balloon
  running || fail "the program ended"
  echo "PASS: session"
}

case "$case_name" in
  session) session ;;
  broken-xml)
    start_display
    copy_pack
    sed -i 's|</all>|</al>|' "$work/pack/data/ZelvicText.xml"
    expect_failure "Start-end tags mismatch" ;;
  missing-symbol)
    start_display
    copy_pack
    # The symbol library without the balloon's linkage name.
    sed -i 's/SerifClip/SerifGone/g' "$work/pack/lib/zelvic/zelvic.dat"
    expect_failure '[openfl.utils.Assets] ERROR: There is no MovieClip asset with an ID of "zelvic:SerifClip"' ;;
  missing-manifest)
    start_display
    copy_pack
    rm "$work/pack/manifest/default.json"
    expect_failure '[lime.app.Preloader] ERROR: There is no asset library with an ID of "default"' ;;
  box-signals) box_signals ;;
  no-display) no_display ;;
  *) echo "unknown case $case_name"; exit 2 ;;
esac
