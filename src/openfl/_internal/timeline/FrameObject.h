#pragma once
// openfl._internal.timeline.FrameObject: one display-list change of a frame.
// Fields of type Value are optional: null means "no change".
#include <cstdint>

#include "openfl/geom/ColorTransform.h"
#include "openfl/geom/Matrix.h"
#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace openfl::_internal::timeline {

class FrameObject : public runtime::Object {
 public:
  static runtime::Ref<FrameObject> create();
  static void registerClass();

  runtime::Value blendMode;      // a BlendMode code, or null
  runtime::Value cacheAsBitmap;  // Bool or null; carried, not used
  std::int32_t clipDepth = 0;    // above 0: a mask over the depths (depth, clipDepth]
  runtime::Ref<geom::ColorTransform> colorTransform;
  std::int32_t depth = 0;
  runtime::Ref<runtime::Array> filters;  // of FilterType; null removes filters
  std::int32_t id = 0;                   // identity of the instance across frames
  runtime::Ref<geom::Matrix> matrix;
  runtime::String name;
  std::int32_t symbol = 0;
  runtime::Ref<runtime::EnumValue> type;  // a FrameObjectType
  runtime::Value visible;                 // Bool or null
};

}  // namespace openfl::_internal::timeline
