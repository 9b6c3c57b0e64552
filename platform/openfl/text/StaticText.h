#pragma once
// Text laid out when the symbol library was made: its glyph outlines are drawn
// into the object's own graphics, drawn like a shape's, and `text` holds the
// characters they show.
#include "openfl/display/DisplayObject.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

namespace openfl::text {

class StaticText : public display::DisplayObject {
 public:
  static runtime::Ref<StaticText> create();
  static void registerClass();

  // The drawing, made on first use.
  runtime::Ref<display::Graphics> get_graphics();
  runtime::String text;
};

}  // namespace openfl::text
