#pragma once

#include "runtime/Object.h"
#include "runtime/String.h"
// The paragraph alignments a TextFormat's `align` takes.

namespace openfl::text {

class TextFormatAlign : public runtime::Object {
 public:
  static void registerClass();
  static const runtime::String CENTER;
  static const runtime::String END;
  static const runtime::String JUSTIFY;
  static const runtime::String LEFT;
  static const runtime::String RIGHT;
  static const runtime::String START;
};

}  // namespace openfl::text
