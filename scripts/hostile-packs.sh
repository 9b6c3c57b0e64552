#!/usr/bin/env bash
# hostile-packs.sh [BUILD_DIR] [ROW...]: every row of the hostile packs'
# table (tests/e2e/hostile-packs.sh), the slow ones included, against the
# program of BUILD_DIR (default build). CI runs only the quick rows.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
exec bash tests/e2e/hostile-packs.sh "$build" "${@:-all}"
