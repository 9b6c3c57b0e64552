#pragma once
// openfl.display._MovieClip.FrameSymbolInstance: one display object that a
// movie clip's timeline placed, with the frame object that created it.
#include <cstdint>

#include "openfl/display/DisplayObject.h"

namespace openfl::display::MovieClip_ {

class FrameSymbolInstance : public runtime::Object {
 public:
  static runtime::Ref<FrameSymbolInstance> create(std::int32_t initFrame, std::int32_t initFrameObjectID,
                                                  std::int32_t characterID, std::int32_t depth,
                                                  const DisplayObject::Ptr& displayObject, std::int32_t clipDepth);
  static void registerClass();

  std::int32_t initFrame = 0;          // 1-based frame of the creating frame object
  std::int32_t initFrameObjectID = 0;  // id of that frame object
  std::int32_t characterID = 0;        // the symbol it was made from
  std::int32_t depth = 0;              // lower depths lie below
  DisplayObject::Ptr displayObject;
  std::int32_t clipDepth = 0;  // a mask up to this depth; 0 for no mask
};

}  // namespace openfl::display::MovieClip_
