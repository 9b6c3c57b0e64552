#pragma once

#include "runtime/Object.h"
#include "runtime/String.h"
// Whether a text field only shows text or also takes typed text.

namespace openfl::text {

class TextFieldType : public runtime::Object {
 public:
  static void registerClass();
  static const runtime::String DYNAMIC;
  static const runtime::String INPUT;
};

}  // namespace openfl::text
