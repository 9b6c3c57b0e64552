/*
 * Defines the six alignment names that a TextFormat's align holds as string constants and
 * registers them as statics of openfl.text.TextFormatAlign.
 */
#include "openfl/text/TextFormatAlign.h"

#include "runtime/ClassBuilder.h"

namespace openfl::text {

const runtime::String TextFormatAlign::CENTER = "center";
const runtime::String TextFormatAlign::END = "end";
const runtime::String TextFormatAlign::JUSTIFY = "justify";
const runtime::String TextFormatAlign::LEFT = "left";
const runtime::String TextFormatAlign::RIGHT = "right";
const runtime::String TextFormatAlign::START = "start";

// staticConst gives each name a getter and no setter, so a by-name write to any of them raises.
void TextFormatAlign::registerClass() {
  runtime::ClassBuilder<TextFormatAlign>("openfl.text.TextFormatAlign")
      .staticConst("CENTER", &TextFormatAlign::CENTER)
      .staticConst("END", &TextFormatAlign::END)
      .staticConst("JUSTIFY", &TextFormatAlign::JUSTIFY)
      .staticConst("LEFT", &TextFormatAlign::LEFT)
      .staticConst("RIGHT", &TextFormatAlign::RIGHT)
      .staticConst("START", &TextFormatAlign::START);
}

}  // namespace openfl::text
