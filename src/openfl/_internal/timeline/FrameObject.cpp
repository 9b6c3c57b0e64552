/*
 * Gives FrameObject a runtime class: create makes an instance with every field at its default, and
 * registerClass exposes each stored field by name, with type described through the FrameObjectType
 * enumeration.
 */
#include "openfl/_internal/timeline/FrameObject.h"

#include "openfl/_internal/timeline/FrameObjectType.h"
#include "runtime/ClassBuilder.h"

namespace openfl::_internal::timeline {

runtime::Ref<FrameObject> FrameObject::create() { return runtime::make<FrameObject>(); }

void FrameObject::registerClass() {
  using T = FrameObject;
  // FrameObjectType::registerEnum must have run before this chain, because enumField reads
  // FrameObjectType::info(), which dereferences the pointer that registration sets.
  runtime::ClassBuilder<T>("openfl._internal.timeline.FrameObject")
      .constructor(&T::create)
      .field("blendMode", &T::blendMode)
      .field("cacheAsBitmap", &T::cacheAsBitmap)
      .field("clipDepth", &T::clipDepth)
      .field("colorTransform", &T::colorTransform)
      .field("depth", &T::depth)
      .field("filters", &T::filters)
      .field("id", &T::id)
      .field("matrix", &T::matrix)
      .field("name", &T::name)
      .field("symbol", &T::symbol)
      .enumField("type", &T::type, FrameObjectType::info())
      .field("visible", &T::visible);
}

}  // namespace openfl::_internal::timeline
