#pragma once

#include "runtime/Ref.h"
#include "runtime/Reflection.h"
// openfl._internal.timeline.FrameObjectType: what one display-list change of a
// frame does. Its values are runtime enum values; these helpers name them.

namespace openfl::_internal::timeline {

class FrameObjectType {
 public:
  // Constructor indexes.
  enum Index : int { CREATE = 0, UPDATE = 1, DESTROY = 2 };

  static const runtime::EnumInfo& info();
  // The one shared value of each constructor.
  static runtime::Ref<runtime::EnumValue> value(Index index);
  // True when `v` is the value of `index` of this enumeration.
  static bool is(const runtime::Ref<runtime::EnumValue>& v, Index index);

  static void registerEnum();
};

}  // namespace openfl::_internal::timeline
