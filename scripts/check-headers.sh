#!/usr/bin/env bash
# Fails when one include path names a header in more than one include root
# (the program's src/, the platform's layers, the tests', benchmarks' and
# tools' own folders): such a header would shadow the other, depending on the
# order of the include roots of whoever includes it. Fails too when any
# header includes the class builder.
set -euo pipefail
cd "$(dirname "$0")/.."

roots=(src platform tests bench tools/*/)
clashes=$(for root in "${roots[@]}"; do
  [ -d "$root" ] && (cd "$root" && find . -name '*.h' -printf '%P\n')
done | sort | uniq -d)

if [ -n "$clashes" ]; then
  echo "Headers found under more than one of ${roots[*]}:" >&2
  while read -r path; do
    for root in "${roots[@]}"; do [ -e "$root/$path" ] && echo "  ${root%/}/$path" >&2; done
  done <<<"$clashes"
  exit 1
fi

# The class-declaring templates are for the .cpp files that register classes.
builders=$(grep -rl --include='*.h' '#include "runtime/ClassBuilder.h"' "${roots[@]}" || true)
if [ -n "$builders" ]; then
  echo "Headers that include runtime/ClassBuilder.h (only registering .cpp files may):" >&2
  sed 's/^/  /' <<<"$builders" >&2
  exit 1
fi
echo "No header shadows another, and none includes the class builder."
