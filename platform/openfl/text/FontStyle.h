#pragma once

#include "runtime/Object.h"
#include "runtime/String.h"
// The style a font was designed in.

namespace openfl::text {

class FontStyle : public runtime::Object {
 public:
  static void registerClass();
  static const runtime::String BOLD;
  static const runtime::String BOLD_ITALIC;
  static const runtime::String ITALIC;
  static const runtime::String REGULAR;
};

// Where a font comes from: the program's own font files, or the system.
class FontType : public runtime::Object {
 public:
  static void registerClass();
  static const runtime::String DEVICE;
  static const runtime::String EMBEDDED;
  static const runtime::String EMBEDDED_CFF;
};

}  // namespace openfl::text
