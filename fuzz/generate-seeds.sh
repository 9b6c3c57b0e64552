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

# A small symbol library: a timeline placing a shape, a bitmap, a static text
# with its font, and a button, written with the format's tokens.
y() { printf 'y%d:%s' "${#1}" "$1"; }
c() { printf 'c%s%sg' "$(y "$1")" "$2"; }
w() { printf 'w%s%s:%d%s' "$(y "$1")" "$(y "$2")" "$3" "$4"; }
symbol_library() {
  local cmd=openfl._internal.swf.ShapeCommand sym=openfl._internal.symbols
  local matrix place frame root shape bitmap font glyph text button
  matrix=$(c openfl.geom.Matrix "$(y a)i1$(y d)i1$(y tx)d1.5$(y ty)d-2")
  place=$(c openfl._internal.timeline.FrameObject "$(y type)$(w openfl._internal.timeline.FrameObjectType CREATE 0 "")$(y symbol)i2$(y depth)i1$(y id)i1$(y matrix)$matrix$(y filters)a$(w openfl._internal.swf.FilterType BlurFilter 3 "d4d4i1")h")
  frame=$(c openfl._internal.timeline.Frame "$(y label)$(y start)$(y objects)a${place}h")
  root=$(c $sym.SpriteSymbol "$(y id)i1$(y className)$(y Clip)$(y frames)a${frame}r3h")
  shape=$(c $sym.ShapeSymbol "$(y id)i2$(y commands)a$(w $cmd BeginFill 2 "i255d1")$(w $cmd LineStyle 8 "d2nnnnnnn")$(w $cmd MoveTo 2 "d0d0")$(w $cmd CurveTo 4 "d1d2d3d4")$(w $cmd BeginBitmapFill 4 "i3${matrix}tf")$(w $cmd LineTo 2 "i5i5")$(w $cmd EndFill 0 "")h")
  bitmap=$(c $sym.BitmapSymbol "$(y id)i3$(y path)$(y a.png)$(y alpha)$(y a_alpha.png)")
  glyph="a$(w $cmd BeginFill 2 "zi1")$(w $cmd MoveTo 2 "i1024i-512")$(w $cmd EndFill 0 "")h"
  font=$(c $sym.FontSymbol "$(y id)i4$(y name)$(y k8x12L)$(y codes)ai65h$(y glyphs)a${glyph}h$(y ascent)i16384")
  text=$(c $sym.StaticTextSymbol "$(y id)i5$(y matrix)$matrix$(y records)a$(c $sym.StaticTextRecord "$(y fontID)i4$(y fontHeight)i240$(y color)i-1$(y glyphs)azi7h$(y advances)ai200h$(y offsetX)i40")h")
  button=$(c $sym.ButtonSymbol "$(y id)i6$(y upState)r1$(y hitState)r1")
  c openfl._internal.swf.SWFLite "$(y frameRate)d24$(y root)$root$(y symbols)q:1r1:2$shape:3$bitmap:4$font:5$text:6${button}h"
}

case "$target" in
  SWFLiteFuzz)
    symbol_library > "$dir/generated-symbol-library"
    ;;
  UnserializerFuzz)
    plain() { printf '%s' "$2" > "$dir/generated-$1"; }
    write_texts plain
    # A thrown value whose full text form doubles per level.
    plain thrown-doubling "x$(doubling 30)"
    ;;
  AssetManifestFuzz)
    manifest() { printf '{"version":2,"name":"x","libraryArgs":[],"assets":"%s"}' "$2" > "$dir/generated-$1.json"; }
    write_texts manifest
    ;;
  TextTableFuzz)
    # The demo pack's text asset, when the build made one.
    demo_text=${DEMO_TEXT:-build-fuzz/data/ZelvicText.xml}
    [ -f "$demo_text" ] && cp "$demo_text" "$dir/generated-demo-pack.xml"
    # Text assets at the sizes a crafted one reaches within the length limit.
    table() { printf '<all><Uranai>%s</Uranai><Serif/><Song/><Story/><Ten/><Voice>%s</Voice></all>' "$2" "$3" > "$dir/generated-$1.xml"; }
    table many-entries "$(repeat '<data>entry</data>' 3000)" "<data>x</data>"
    table deep-elements "$(repeat '<g>' 5000)$(repeat '</g>' 5000)" "<data>x</data>"
    table crowded-data "<data>$(repeat ' <![CDATA[x]]> ' 2000)</data>" ""
    # References to characters XML forbids, and an entry past the longest allowed.
    table character-references "<data>a&#0;b</data><data>&#xD800;&#x110000;</data>" "<data>&#x10FFFF;</data>"
    table long-entry "<data>$(repeat 'abcdefghijklmnop' 4200)</data>" ""
    # Repeated category elements: only the first of each name counts.
    printf '<all>%s<Serif/><Song/><Story/><Ten/><Voice/></all>' "$(repeat '<Uranai><data>x</data></Uranai>' 2000)" \
      > "$dir/generated-repeated-categories.xml"
    ;;
  HTMLParserFuzz)
    # Markup of 150-180 KB nested deep: each tag must cost the same at any depth.
    html() { printf '%s' "$2" > "$dir/generated-$1.html"; }
    html deep-bold "$(repeat '<b>' 40000)x$(repeat '</b>' 10000)"
    html closes-without-match "$(repeat '<i>' 25000)x$(repeat '</b>x' 20000)"
    html deep-relative-sizes "$(repeat '<font size="+1">' 10000)x"
    ;;
  FontFuzz)
    # A font of the project's own making (no installed font is copied).
    "${TINY_FONT:-build-fuzz/tools/tiny-font}" "$dir/generated-tiny.ttf"
    ;;
esac
