#include "openfl/display/_MovieClip/MaskSweep.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <queue>

namespace openfl::display::MovieClip_ {

using runtime::Ref;

// One sweep up the depths keeps the masks whose range has begun in a heap by
// list position and drops those that have ended, so many masks over many
// objects cost no product of both.
std::vector<DisplayObject::Ptr> masksCovering(const std::vector<Ref<FrameSymbolInstance>>& shown,
                                              const std::vector<Ref<FrameSymbolInstance>>& masks) {
  std::vector<DisplayObject::Ptr> covering(shown.size());
  if (masks.empty()) return covering;
  std::vector<std::size_t> byDepth(masks.size());
  for (std::size_t k = 0; k < masks.size(); ++k) byDepth[k] = k;
  std::stable_sort(byDepth.begin(), byDepth.end(),
                   [&](std::size_t a, std::size_t b) { return masks[a]->depth < masks[b]->depth; });
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> begun;
  std::size_t next = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::int32_t depth = shown[i]->depth;
    while (next < byDepth.size() && masks[byDepth[next]]->depth < depth) begun.push(byDepth[next++]);
    while (!begun.empty() && masks[begun.top()]->clipDepth < depth) begun.pop();
    if (!begun.empty()) covering[i] = masks[begun.top()]->displayObject;
  }
  return covering;
}

}  // namespace openfl::display::MovieClip_
