#pragma once
// Whether a text field only shows text or also takes typed text.
#include "runtime/Runtime.h"

namespace openfl::text {

class TextFieldType : public runtime::Object {
 public:
  static void registerClass();
  static const runtime::String DYNAMIC;
  static const runtime::String INPUT;
};

}  // namespace openfl::text
