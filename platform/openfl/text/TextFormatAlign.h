#pragma once
// The paragraph alignments a TextFormat's `align` takes.
#include "runtime/Runtime.h"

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
