#!/usr/bin/env bash
# generate-seeds.sh TARGET DIR: writes the generated seeds of a fuzz target
# into DIR: texts too long or too regular to keep as files (deep nesting,
# chains of references, containers shared at every level).
set -euo pipefail
target=$1
dir=$2

repeat() { local s=$1 n=$2 out=""; for ((i = 0; i < n; i++)); do out+=$s; done; printf '%s' "$out"; }
nested() { printf '%s%s%s' "$(repeat a "$1")" "$2" "$(repeat h "$1")"; }

# Links [A_k, B_k]: A_k's innermost array refers to the link, B_k's to the
# innermost array of A_(k-1) (the reader must count these as one long chain).
reference_chain() {
  local links=$1 depth=$2 text="a" slot=1 previous=-1 link inner
  for ((k = 0; k < links; k++)); do
    link=$slot
    slot=$((slot + 1 + depth))
    inner=$((slot - 1))
    text+="a$(nested "$depth" "r$link")"
    slot=$((slot + depth))
    if ((previous < 0)); then text+="$(nested "$depth" "")h"; else text+="$(nested "$depth" "r$previous")h"; fi
    previous=$inner
  done
  printf '%sh' "$text"
}

# Arrays each holding two references to the one before: the full form doubles per level.
doubling() {
  local text="aah"
  for ((i = 1; i <= $1; i++)); do text+="ar${i}r${i}h"; done
  printf '%sh' "$text"
}

# Many small objects sharing their strings, as a symbol library has.
small_objects() {
  local text="aoy2:idi0y4:namey4:basey5:framesahg"
  for ((i = 1; i < $1; i++)); do text+="oR0i${i}R1R2R3ar${i}hg"; done
  printf '%sh' "$text"
}

write_texts() {  # $1: a function that writes one text to stdout given a name
  "$1" deep-nesting "$(nested 999 "")"
  "$1" cycle-through-open-container "a$(nested 900 r0)h"
  "$1" reference-chain "$(reference_chain 40 990)"
  "$1" reference-chain-short "$(reference_chain 3 300)"
  "$1" doubling "$(doubling 40)"
  "$1" small-objects "$(small_objects 2000)"
}

case "$target" in
  UnserializerFuzz | SymbolLibraryFuzz)
    plain() { printf '%s' "$2" > "$dir/generated-$1"; }
    write_texts plain
    ;;
  AssetManifestFuzz)
    manifest() { printf '{"version":2,"name":"x","libraryArgs":[],"assets":"%s"}' "$2" > "$dir/generated-$1.json"; }
    write_texts manifest
    ;;
  FontFuzz)
    # A font of the project's own making (no installed font is copied).
    "${TINY_FONT:-build-fuzz/tools/tiny-font}" "$dir/generated-tiny.ttf"
    ;;
esac
