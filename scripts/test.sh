#!/usr/bin/env bash
# Builds everything and runs every test. Usage: bash scripts/test.sh [build-dir] [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${1:-build}
shift || true
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build"
# Tests that open a real window need an X server; xvfb-run gives them one.
# In random order: no test may rely on another having run before it.
xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --schedule-random
# The test binary once as one process too, shuffled (the seed is printed):
# no test may rely on the state another leaves behind. Each test is named as it
# starts, so that a crash shows which one it was.
(cd "$build/tests" && xvfb-run -a -s "-screen 0 1024x768x24" ./mascot_tests --gtest_shuffle)
