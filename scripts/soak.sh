#!/usr/bin/env bash
# soak.sh [SECONDS] [PROGRAM]: runs the mascot under its own Xvfb for SECONDS
# (default 600) with random clicks on the five buttons, the text panel and the
# next-line icon, and random window resizes, sampling its resident memory and
# CPU from /proc every few seconds. PROGRAM defaults to build/zelvic; it runs
# in its own directory, beside its assets.
#
# It fails (exit status 1) when
# - the process ends, or its window is gone;
# - the program stops answering: a click where a category button stands
#   (which opens the panel, or on the open panel shows the next line or closes
#   it) must change the panel's area of the window within a few seconds;
# - memory is not flat: after the warm-up (the first minute, or the first half
#   of a run shorter than two minutes) the resident set may not grow more than
#   SOAK_RSS_BOUND_KB (default 4096 KiB) above its peak during the warm-up. The
#   largest window is measured near the end of the warm-up and at the end, so
#   that both peaks hold its frame buffers.
# The last ten seconds send no input: the CPU use reported for them is idle CPU.
set -euo pipefail

duration=${1:-600}
program=$(realpath "${2:-build/zelvic}")
bound_kb=${SOAK_RSS_BOUND_KB:-4096}
sample_every=5
probe_every=30
quiet=10
warmup=$((duration >= 120 ? 60 : duration / 2))

for tool in Xvfb xdotool import md5sum; do
  command -v "$tool" >/dev/null || { echo "soak: $tool is missing (bash scripts/setup.sh installs it)" >&2; exit 2; }
done
[ -x "$program" ] || { echo "soak: no program at $program" >&2; exit 2; }
((duration > quiet + sample_every)) || { echo "soak: the run must last more than $((quiet + sample_every)) seconds" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid="" app_pid=""
# Ends a process we started, also a stopped or hung one.
end_process() {
  kill "$1" 2>/dev/null || return 0
  kill -CONT "$1" 2>/dev/null
  for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
cleanup() {
  [ -z "$app_pid" ] || end_process "$app_pid" || true
  [ -z "$xvfb_pid" ] || end_process "$xvfb_pid" || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  if [ -s "$work/program.log" ]; then
    echo "soak: the program's last output:" >&2
    tail -n 10 "$work/program.log" >&2
  fi
  echo "soak: FAIL at ${elapsed:-0} s: $*" >&2
  exit 1
}

# A display of its own: Xvfb picks a free number and writes it to fd 9.
Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "soak: Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$(head -n 1 "$work/display")"

(cd "$(dirname "$program")" && exec "$program") >"$work/program.log" 2>&1 &
app_pid=$!

# The window is renamed "zelvic" once the scene is built.
wid=""
for _ in $(seq 300); do
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended during start-up"
  for w in $(xdotool search --name zelvic 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = zelvic ] && wid=$w
  done
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || fail "no window titled \"zelvic\" after 30 s"

clk_tck=$(getconf CLK_TCK)
start_ns=$(date +%s%N)
now() { echo $((($(date +%s%N) - start_ns) / 1000000000)); }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status" 2>/dev/null; }
# Heap, mapped files and shared memory (the window's pixels), in KiB.
rss_parts() { awk '/^Rss(Anon|File|Shmem):/ { printf " %s %s", tolower(substr($1, 4, length($1) - 4)), $2 }' "/proc/$app_pid/status" 2>/dev/null; }
# utime + stime in clock ticks; the fields after the command name, which may hold blanks.
cpu_ticks() { sed 's/^.*) //' "/proc/$app_pid/stat" 2>/dev/null | awk '{ print $12 + $13 }'; }
alive() {
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
  xdotool getwindowname "$wid" >/dev/null 2>&1 || fail "the window is gone"
}

# Targets in the 450x450 layout the scene is built in: button i spans
# x 11+87i .. 91+87i, y 390..438; the panel x 8..442, y 300..442 (the buttons
# lie over it and hide while it shows); the icon the bottom right 40x30.
click_at() { xdotool mousemove --window "$wid" "$1" "$2" click 1 2>/dev/null || alive; }
random_click() {
  local pick=$((RANDOM % 7))
  if ((pick < 5)); then
    click_at $((21 + 87 * pick + RANDOM % 60)) $((396 + RANDOM % 36)); buttons=$((buttons + 1))
  elif ((pick == 5)); then
    click_at $((20 + RANDOM % 410)) $((310 + RANDOM % 75)); panel=$((panel + 1))
  else
    click_at $((414 + RANDOM % 32)) $((423 + RANDOM % 24)); icon=$((icon + 1))
  fi
}
resize_to() { xdotool windowsize "$wid" "$1" "$2" 2>/dev/null || alive; resizes=$((resizes + 1)); }
random_resize() {
  if ((RANDOM % 3 == 0)); then resize_to 450 450; else resize_to $((300 + RANDOM % 501)) $((300 + RANDOM % 401)); fi
}

# The panel's text area (above the buttons, clear of the balloon and the icon):
# only input changes it.
panel_hash() { import -window "$wid" -crop 380x65+20+320 +repage rgb:- 2>/dev/null | md5sum; }
probe() {
  resize_to 450 450
  sleep 0.5
  local before attempt
  for attempt in 1 2; do
    before=$(panel_hash)
    click_at 51 414
    for _ in $(seq 30); do
      sleep 0.1
      [ "$(panel_hash)" != "$before" ] && { probes=$((probes + 1)); return 0; }
    done
  done
  alive
  fail "no answer to a click, twice"
}

buttons=0 panel=0 icon=0 resizes=0 probes=0
warm_peak=0 peak=0 late_peak=0 rss_at_warmup=0 first_rss=0
cpu_sum=0 cpu_samples=0 cpu_peak=0 idle_cpu=0
last_ticks=$(cpu_ticks) last_ns=$(date +%s%N)
next_sample=$sample_every next_probe=$probe_every
elapsed=0

sample() {
  local rss ticks ns cpu
  rss=$(rss_kb); ticks=$(cpu_ticks); ns=$(date +%s%N)
  [ -n "$rss" ] && [ -n "$ticks" ] || alive
  cpu=$(awk -v t=$((ticks - last_ticks)) -v hz="$clk_tck" -v ns=$((ns - last_ns)) 'BEGIN { printf "%.1f", 100 * t / hz / (ns / 1e9) }')
  last_ticks=$ticks last_ns=$ns
  ((first_rss)) || first_rss=$rss
  ((rss > peak)) && peak=$rss
  if ((elapsed <= warmup)); then
    ((rss > warm_peak)) && warm_peak=$rss
    rss_at_warmup=$rss
  else
    ((rss > late_peak)) && late_peak=$rss
  fi
  if ((elapsed > duration - quiet)); then
    idle_cpu=$cpu
  else
    cpu_sum=$(awk -v a="$cpu_sum" -v b="$cpu" 'BEGIN { print a + b }')
    cpu_samples=$((cpu_samples + 1))
    cpu_peak=$(awk -v a="$cpu_peak" -v b="$cpu" 'BEGIN { print (b > a ? b : a) }')
  fi
  printf 'soak: %4d s  rss %6d KiB  cpu %5s %% (%s )\n' "$elapsed" "$rss" "$cpu" "$(rss_parts)"
}

# Samples come only every few seconds and a window keeps a size for a
# moment, so a sampled peak may or may not hold the largest window's frame
# buffers. Both peaks are made to hold them: the largest window is held for a
# second and measured near the end of the warm-up (fonts and caches are in
# place by then) and again at the end of the run.
largest_measured=0
measure_largest() {
  resize_to 800 700
  sleep 1
  local rss
  rss=$(rss_kb)
  [ -n "$rss" ] || alive
  if ((elapsed <= warmup)); then
    ((rss > warm_peak)) && warm_peak=$rss
  else
    ((rss > late_peak)) && late_peak=$rss
  fi
  ((rss > peak)) && peak=$rss
  echo "soak: rss $rss KiB at the largest window (800x700)"
  resize_to 450 450
  largest_measured=1
}

# The warm-up shows the largest and the smallest window first.
resize_to 800 700; sleep 0.3; resize_to 300 300; sleep 0.3; resize_to 450 450

while :; do
  elapsed=$(now)
  ((elapsed >= duration)) && break
  if ((elapsed >= next_sample)); then
    alive
    sample
    next_sample=$((next_sample + sample_every))
  fi
  if ((elapsed < duration - quiet)); then
    if ((!largest_measured && elapsed >= warmup - 3)); then
      measure_largest
    elif ((elapsed >= next_probe)); then
      probe
      next_probe=$((next_probe + probe_every))
    elif ((RANDOM % 12 == 0)); then
      random_resize
    else
      random_click
    fi
    sleep "0.$((1 + RANDOM % 4))"
  else
    sleep 0.5
  fi
done
alive
elapsed=$(now)
measure_largest
probe

growth=$((late_peak > 0 ? late_peak - warm_peak : 0))
mean_cpu=$(awk -v s="$cpu_sum" -v n="$cpu_samples" 'BEGIN { printf "%.1f", n ? s / n : 0 }')
echo "soak: $duration s: $buttons button clicks, $panel panel clicks, $icon icon clicks, $resizes resizes, $probes answered probes"
echo "soak: rss first sample $first_rss KiB, at the end of the $warmup s warm-up $rss_at_warmup KiB, warm-up peak $warm_peak KiB, later peak $late_peak KiB (growth $growth KiB, bound $bound_kb KiB), overall peak $peak KiB"
echo "soak: cpu mean $mean_cpu %, peak $cpu_peak % while driven; $idle_cpu % over the last $quiet s without input"
((growth <= bound_kb)) || fail "memory grew $growth KiB after the warm-up (bound $bound_kb KiB)"
echo "soak: PASS"
