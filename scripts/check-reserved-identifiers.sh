#!/usr/bin/env bash
# Fails when the project's own code declares an identifier the C++ standard
# reserves to the implementation (a double underscore anywhere, an underscore
# before a capital, or a leading underscore at global scope). clang checks
# every translation unit of a configured build, front end only; what system
# headers declare is not reported. The fuzz targets, which only a clang build
# with fuzzing on compiles, are checked with a test unit's compile line.
# Usage: check-reserved-identifiers.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
commands="$build/compile_commands.json"
[ -f "$commands" ] || { echo "No $commands: configure $build first." >&2; exit 1; }

# Each unit's own compile line, with clang in place of the compiler and only
# the reserved-identifier diagnostic on, as an error.
python3 - "$commands" "$PWD/fuzz" <<'PY' | xargs -0 -P "$(nproc)" -n 1 bash -c 'eval "$0"'
import glob, json, os, shlex, sys

def check(directory, args):
    if "-o" in args:
        i = args.index("-o")
        del args[i:i + 2]
    args = ["clang++"] + [a for a in args[1:] if not a.startswith("-fsanitize")]
    args += ["-fsyntax-only", "-Wno-everything", "-Werror=reserved-identifier"]
    sys.stdout.write("cd " + shlex.quote(directory) + " && " + shlex.join(args) + "\0")

units = json.load(open(sys.argv[1]))
for unit in units:
    check(unit["directory"], shlex.split(unit["command"]))

# A test unit sees every layer's headers, as a fuzz target does.
test_unit = next((u for u in units if "/tests/" in u["file"]), None)
if test_unit is not None:
    for source in sorted(glob.glob(os.path.join(sys.argv[2], "*Fuzz.cpp"))):
        args = [source if a == test_unit["file"] else a for a in shlex.split(test_unit["command"])]
        check(test_unit["directory"], args)
PY
echo "No reserved identifier is declared in the project's own code."
