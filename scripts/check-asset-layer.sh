#!/usr/bin/env bash
# Fails when the asset layer (src/lime, src/serialization, src/openfl/utils)
# includes a header of the symbol library (src/openfl/_internal/swf, symbols,
# timeline, src/openfl/display) or of the program (src/*.h): the asset layer
# is the bottom of the program's subsystems and knows neither. An include
# path names the program's header when src/ holds it (no path exists under
# two include roots, see check-headers.sh); the platform's headers are free.
set -euo pipefail
cd "$(dirname "$0")/.."

asset_layer=(src/lime src/serialization src/openfl/utils)
above='^(openfl/_internal/(swf|symbols|timeline)/|openfl/display/|[^/]+$)'

# Both include forms count: a program header named in angle brackets resolves
# through the same include roots.
violations=$(grep -rnoE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*("[^"]+"|<[^>]+>)' \
  "${asset_layer[@]}" | while IFS= read -r line; do
  path=$(sed -E 's/.*["<]([^">]+)[">]$/\1/' <<<"$line")
  if [ -f "src/$path" ] && grep -qE "$above" <<<"$path"; then echo "  ${line%:*}: $path"; fi
done)

if [ -n "$violations" ]; then
  echo "The asset layer includes the symbol library or the program:" >&2
  echo "$violations" >&2
  exit 1
fi
echo "The asset layer includes nothing of the symbol library or the program."
