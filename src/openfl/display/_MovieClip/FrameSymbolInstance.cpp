/*
 * Builds a FrameSymbolInstance from six values and registers the class with the runtime under its
 * dotted name. The registration exposes the constructor and each field by name, so runtime code
 * can build instances and read or write their fields.
 */
#include "openfl/display/_MovieClip/FrameSymbolInstance.h"

#include "runtime/ClassBuilder.h"

namespace openfl::display::MovieClip_ {

runtime::Ref<FrameSymbolInstance> FrameSymbolInstance::create(std::int32_t initFrame, std::int32_t initFrameObjectID,
                                                              std::int32_t characterID, std::int32_t depth,
                                                              const DisplayObject::Ptr& displayObject,
                                                              std::int32_t clipDepth) {
  // The values are stored as given, without checks, and displayObject may be null.
  auto i = runtime::make<FrameSymbolInstance>();
  i->initFrame = initFrame;
  i->initFrameObjectID = initFrameObjectID;
  i->characterID = characterID;
  i->depth = depth;
  i->displayObject = displayObject;
  i->clipDepth = clipDepth;
  return i;
}

void FrameSymbolInstance::registerClass() {
  using I = FrameSymbolInstance;
  // Each field name is bound to the member of the same name, so a write by name changes the value
  // that C++ code reads.
  runtime::ClassBuilder<I>("openfl.display._MovieClip.FrameSymbolInstance")
      .constructor(&I::create)
      .field("initFrame", &I::initFrame)
      .field("initFrameObjectID", &I::initFrameObjectID)
      .field("characterID", &I::characterID)
      .field("depth", &I::depth)
      .field("displayObject", &I::displayObject)
      .field("clipDepth", &I::clipDepth);
}

}  // namespace openfl::display::MovieClip_
