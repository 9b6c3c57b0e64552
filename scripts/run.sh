#!/usr/bin/env bash
# Sets up, builds and runs the mascot with the demo asset pack. Usage: bash scripts/run.sh [build-dir] [-v]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${1:-build}
shift || true
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build"
# The pack lies beside the program; its font files are read relative to the
# working directory, so the program runs from there.
cd "$build"
exec ./zelvic "$@"
