/*
 * Defines the two field types as string constants and registers them under
 * openfl.text.TextFieldType as statics that scripts read by name.
 */
#include "openfl/text/TextFieldType.h"

#include "runtime/ClassBuilder.h"

namespace openfl::text {

const runtime::String TextFieldType::DYNAMIC = "dynamic";
const runtime::String TextFieldType::INPUT = "input";

void TextFieldType::registerClass() {
  runtime::ClassBuilder<TextFieldType>("openfl.text.TextFieldType")
      .staticConst("DYNAMIC", &TextFieldType::DYNAMIC)
      .staticConst("INPUT", &TextFieldType::INPUT);
}

}  // namespace openfl::text
