#pragma once
// Which of a timeline's masks covers each object its frame shows.
#include <vector>

#include "openfl/display/DisplayObject.h"
#include "openfl/display/_MovieClip/FrameSymbolInstance.h"
#include "runtime/Ref.h"

namespace openfl::display::MovieClip_ {

// For each shown instance (in ascending depth), the first mask in list order
// whose range, above its own depth up to its clip depth, holds the
// instance's depth; null where none does.
std::vector<DisplayObject::Ptr> masksCovering(const std::vector<runtime::Ref<FrameSymbolInstance>>& shown,
                                              const std::vector<runtime::Ref<FrameSymbolInstance>>& masks);

}  // namespace openfl::display::MovieClip_
