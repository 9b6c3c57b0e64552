#pragma once
// What the cairo renderer keeps per display object between frames: the
// subtree's weight, the layer it may be kept as, a mask's coverage, its
// extent, the marks that say what to bring up to date, and the damage
// bookkeeping.
// DisplayObject holds one privately with the renderer as a friend; the
// display kinds write it only through DisplayObject (setRenderDirty, and
// updateChild for what they draw below themselves), and read the marks
// through isRenderDirty. A new per-object cache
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
  // than normally; brought up to date by each full update.
  std::int32_t subtreeSize = 1;
  bool subtreeBlends = false;
  // Frames drawn in a row without a change below this object.
  std::int32_t unchangedFrames = 0;
  std::shared_ptr<LayerCache> layerCache;
  // Used as a mask: its shapes' coverage, made once per frame.
  std::shared_ptr<MaskCoverage> maskCoverage;
  // The render-dirty marks, which DisplayObject::setRenderDirty sets:
  // `self` when this object's own drawing changed (its old and new bounds
  // are damaged whole), `below` on it and up its chain for the damage walk
  // to find, both taken when a frame's damage is collected; and `undrawn`,
  // set with `below` and taken when the object is next drawn (a kept layer
  // is not reused while it is set; on the stage it means a frame to draw).
  // `listed` keeps the object once in its parent's list of children marked
  // since the damage was last collected (DisplayObject keeps the list), so
  // that the damage walk visits those and not every child; `wholeList` when
  // too many were marked to list, and the walk visits every child.
  struct RenderDirty {
    bool self = true;
    bool below = true;
    bool undrawn = true;
    bool listed = false;
    bool wholeList = false;
  } renderDirty;
  // The frame bounds its subtree covered at the last collection (valid once measured).
  bool damageValid = false;
  geom::Box damageBounds;
  // An extent kept for the matrix it was measured under, until something in
  // the subtree changes: every change drops it here and up the whole parent
  // chain. Kept only for the world transform, so a frame measures what moved
  // and its ancestors, not the whole tree.
  struct KeptBox {
    bool valid = false;
    geom::Affine matrix;
    geom::Box box;
    bool heldFor(const geom::Affine& m) const { return valid && matrix == m; }
    void keep(const geom::Affine& m, const geom::Box& b) { valid = true, matrix = m, box = b; }
  };
  // The subtree's extent (collectRenderBounds).
  KeptBox renderBounds;
  // The same for collectBounds (no filters' reach, masks included): what
  // getBounds and hitTestObject measure in stage space.
  KeptBox contentBounds;
  // Where a hit test of this subtree can succeed, in stage space
  // (DisplayObject::collectHitBounds under the world transform): a hit test
  // walks only the subtrees whose box holds its point.
  KeptBox hitBounds;
  // Something in this subtree changed since it was last brought up to date
  // (set up the whole chain, hidden objects included), and, while it is
  // being updated, whether its world state changed so that every child
  // must follow.
  bool updatePending = true;
  bool updatedOnce = false;
  bool updateAllBelow = false;
  // A container's update walks its whole child list only when its world
  // state or the list itself changed, or too many children changed to list
  // (`walkWholeList`); else it visits the children marked since its last
  // update, which DisplayObject lists (`listedForUpdate` keeps a child there
  // once), and keeps its weight by their changes: `childrenSize` and
  // `blendingChildren` sum what each child weighed when last counted
  // (`counted`).
  bool walkWholeList = false;
  bool listedForUpdate = false;
  std::int32_t childrenSize = 0;
  std::int32_t blendingChildren = 0;
  struct Counted {
    std::int32_t size = 0;
    bool blends = false;
  } counted;
};

}  // namespace openfl::_internal::renderer::cairo
