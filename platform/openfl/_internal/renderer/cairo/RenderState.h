#pragma once
// What the cairo renderer keeps per display object between frames: the
// subtree's weight, the layer it may be kept as, a mask's coverage, and the
// damage bookkeeping.
// DisplayObject holds one privately with the renderer as a friend; the
// display kinds write it only through DisplayObject (setRenderDirty, and
// updateChild for what they draw below themselves). A new per-object cache
// of the renderer is a field here.
#include <cstdint>
#include <memory>

#include "openfl/geom/GeomValues.h"

namespace openfl::_internal::renderer::cairo {

class LayerCache;
struct MaskCoverage;

struct RenderState {
  // Objects in this subtree (itself included), each counting its drawing
  // commands too, and whether any of them blends with what lies below other
  // than normally; set on each full update.
  std::int32_t subtreeSize = 1;
  bool subtreeBlends = false;
  // Frames drawn in a row without a change below this object.
  std::int32_t unchangedFrames = 0;
  std::shared_ptr<LayerCache> layerCache;
  // Used as a mask: its shapes' coverage, made once per frame.
  std::shared_ptr<MaskCoverage> maskCoverage;
  // This object changed / something below it changed since the last frame,
  // and the frame bounds its subtree covered then (valid once measured).
  bool damageSelf = true;
  bool damageBelow = true;
  bool damageValid = false;
  geom::Box damageBounds;
};

}  // namespace openfl::_internal::renderer::cairo
