#!/usr/bin/env bash
# The mascot's cost with the demo pack, under Xvfb (started here when no
# DISPLAY is set):
#  start-up: launch to the first frame presented after the scene was built,
#    beside a bare SDL program that opens a 450x450 window and presents one
#    frame (BareWindowBench), alternately, median of a few runs each. The
#    signal: with MASCOT_PRESENT_LOG set, the platform writes
#    "present <epoch seconds>" to standard output after each present, in
#    order with the trace; the first one after the first "Main:" trace line
#    (written while the document class builds the scene) is the first frame
#    of the built scene.
#  unattended: the mascot left alone (timer ticks, balloon cycles) for N
#    seconds after one second of start-up: average CPU of one core and peak
#    RSS (VmHWM), read from /proc; and CPU per second over each one-second
#    window: the largest is while the balloon animates. Idle are the windows
#    in which no frame was presented (between balloons, or with one paused):
#    their median CPU and, beside it, the wake-ups per second of that window,
#    the voluntary context switches of all the program's threads (each sleep
#    that ends).
# Usage: bench/mascot/mascot-bench.sh [build-dir] [seconds] [start-up runs]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
seconds="${2:-60}"
runs="${3:-5}"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$build" "$seconds" "$runs"
fi
[ -x "$build/zelvic" ] || { echo "no $build/zelvic: build the project first" >&2; exit 1; }
bare="$build/bench/BareWindowBench"
[ -x "$bare" ] || { echo "no $bare: configure with -DMASCOT_BENCH=ON" >&2; exit 1; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Milliseconds from launch to the first "present" line (after a line starting
# with $2 when given) of the command $1, run in $build; the program is ended
# once the line is there.
startup_ms() {
  local program="$1" marker="${2:-}" out="$tmp/out" pid line
  : >"$out"
  local start
  start="$(date +%s.%N)"
  (cd "$build" && MASCOT_PRESENT_LOG=1 exec "$program" >"$out" 2>/dev/null) &
  pid=$!
  find_line() {
    awk -v m="$marker" 'm == "" || seen { if ($1 == "present") { print $2; exit } }
                        m != "" && index($0, m) == 1 { seen = 1 }' "$out"
  }
  for _ in $(seq 1 2000); do
    line="$(find_line)"
    [ -n "$line" ] && break
    if ! kill -0 "$pid" 2>/dev/null; then
      line="$(find_line)"  # it may have written the line just before ending
      break
    fi
    sleep 0.01
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$line" ] || { echo "nan"; return; }
  awk -v a="$start" -v b="$line" 'BEGIN { printf "%.1f", (b - a) * 1000 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "mascot-bench: load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
: >"$tmp/bare"
: >"$tmp/mascot"
for _ in $(seq 1 "$runs"); do
  startup_ms "$bare" >>"$tmp/bare"; echo >>"$tmp/bare"
  startup_ms "$build/zelvic" "Main:" >>"$tmp/mascot"; echo >>"$tmp/mascot"
done
bare_ms="$(median <"$tmp/bare")"
mascot_ms="$(median <"$tmp/mascot")"
echo "start-up to the first presented frame, median of $runs: bare SDL window $bare_ms ms" \
  "($(tr '\n' ' ' <"$tmp/bare")), mascot $mascot_ms ms ($(tr '\n' ' ' <"$tmp/mascot"))"
awk -v a="$mascot_ms" -v b="$bare_ms" \
  'BEGIN { r = a / b; printf "  mascot / bare = %.2f (goal: within 2x): %s\n", r, r <= 2 ? "met" : "MISSED" }'

# CPU time of all threads of a process, in nanoseconds (the scheduler's own
# count: finer than the clock ticks of /proc/PID/stat, which are a whole 1%
# of a one-second window).
cputime() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'; }
# Voluntary context switches of all threads of a process.
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }'; }
(cd "$build" && MASCOT_PRESENT_LOG=1 exec ./zelvic >"$tmp/trace" 2>&1) &
pid=$!
sleep 1
samples="$tmp/samples"
: >"$samples"
t0="$(date +%s.%N)"
end="$(awk -v t="$t0" -v s="$seconds" 'BEGIN { printf "%.3f", t + s }')"
while :; do
  now="$(date +%s.%N)"
  echo "$now $(cputime "$pid") $(wakeups "$pid")" >>"$samples"
  awk -v n="$now" -v e="$end" 'BEGIN { exit !(n >= e) }' && break
  sleep 0.25
done
rss="$(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
# CPU and wake-ups per second of each one-second window (sampled every
# quarter second), by CPU, and whether a frame was presented in it (1) or
# not (0).
awk 'FNR == NR { if ($1 == "present") p[++np] = $2; next }
  { t[++n] = $1; c[n] = $2; w[n] = $3 }
  END {
    for (i = 1; i <= n; ++i) {
      for (j = i; j <= n && t[j] - t[i] < 1; ++j) {}
      if (j > n) break
      drawn = 0
      for (k = 1; k <= np; ++k) if (p[k] >= t[i] && p[k] <= t[j]) drawn = 1
      printf "%.3f %.1f %d\n", 100 * (c[j] - c[i]) / 1e9 / (t[j] - t[i]), (w[j] - w[i]) / (t[j] - t[i]), drawn
    }
  }' "$tmp/trace" "$samples" | sort -n >"$tmp/windows"
awk -v rss="$rss" '{ t[NR] = $1; c[NR] = $2 }
  END {
    cpu = 100 * (c[NR] - c[1]) / 1e9 / (t[NR] - t[1])
    printf "unattended %.0f s: average CPU %.2f%% of one core (goal: under 0.4%%): %s; peak RSS %s MB (goal: under 40 MB): %s\n",
           t[NR] - t[1], cpu, cpu < 0.4 ? "met" : "MISSED", rss, rss < 40 ? "met" : "MISSED"
  }' "$samples"
awk '{ all[NR] = $1 } $3 == 0 { cpu[++n] = $1; wake[n] = $2 }
  END {
    printf "  CPU per one-second window: median %.3f%%, largest %.3f%% (while the balloon animates)\n", all[int((NR + 1) / 2)], all[NR]
    if (n == 0) { print "  idle windows (nothing presented): none"; exit }
    m = int((n + 1) / 2)
    printf "  idle windows (nothing presented, %d of %d): median CPU %.3f%% (goal: under 0.1%%): %s, with %.1f wake-ups per second (goal: at most 1): %s\n",
           n, NR, cpu[m], cpu[m] < 0.1 ? "met" : "MISSED", wake[m], wake[m] <= 1 ? "met" : "MISSED"
  }' "$tmp/windows"
echo "  trace lines while running: $(grep -c '^Main:' "$tmp/trace" || true)"
echo "mascot-bench: load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
