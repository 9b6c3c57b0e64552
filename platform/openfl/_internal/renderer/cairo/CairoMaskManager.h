#pragma once
// Applies masks and scroll rectangles to what is drawn between a push and
// its pop. pushObject(object, includeScrollRect) clips to the object's mask
// and, when asked, to its scroll rectangle; popObject(object,
// includeScrollRect) undoes exactly that. Pushes and pops nest and must
// pair; ObjectScope pairs them for a block, so that a throw while drawing the
// object leaves no clip behind.
//
// A mask's shapes are turned into coverage (MaskCoverage) once per frame,
// however many objects it masks: a masked object is drawn into a group over
// its own extent, started from the pixels below it (so that its blend modes
// see them), and that group replaces those pixels through the coverage.
#include <cstdint>
#include <memory>
#include <vector>

#include <cairo.h>

#include "openfl/_internal/renderer/cairo/CairoHandles.h"
#include "openfl/geom/GeomValues.h"

namespace openfl::display {
class DisplayObject;
}

namespace openfl::_internal::renderer::cairo {

class RenderSession;

// A mask's shapes as A8 coverage over a rectangle of device pixels, made
// during one frame (`frame`) under the mask's world transform `world`. Kept
// in the mask's render state.
struct MaskCoverage {
  SurfacePtr surface;
  int x = 0, y = 0, width = 0, height = 0;
  std::uint64_t frame = 0;
  geom::Affine world;
  geom::Box box() const { return geom::Box::of(x, y, width, height); }
};

class CairoMaskManager {
 public:
  explicit CairoMaskManager(RenderSession& session) : session_(session) {}

  void pushObject(display::DisplayObject& object, bool includeScrollRect = true);
  void popObject(display::DisplayObject& object, bool includeScrollRect = true);
  // Clips to a rectangle given in the space that `transform` maps to the device.
  void pushRect(const geom::Box& rect, const geom::Affine& transform);
  void popRect();

  // Marks the start of a new frame for every mask's coverage.
  static void beginFrame();

  class ObjectScope {
   public:
    ObjectScope(CairoMaskManager& manager, display::DisplayObject& object, bool includeScrollRect = true)
        : manager_(manager), object_(object), includeScrollRect_(includeScrollRect) {
      manager_.pushObject(object_, includeScrollRect_);
    }
    ~ObjectScope() { manager_.popObject(object_, includeScrollRect_); }
    ObjectScope(const ObjectScope&) = delete;
    ObjectScope& operator=(const ObjectScope&) = delete;

   private:
    CairoMaskManager& manager_;
    display::DisplayObject& object_;
    bool includeScrollRect_;
  };

 private:
  // Per pushObject: whether it saved the cairo state, and the coverage its
  // group goes through (none: no group).
  struct Entry {
    bool saved = false;
    std::shared_ptr<MaskCoverage> coverage;
  };
  std::shared_ptr<MaskCoverage> coverageOf(display::DisplayObject& mask);
  void rasterize(display::DisplayObject& mask, MaskCoverage& coverage);
  bool enterMask(display::DisplayObject& object, const MaskCoverage& coverage);
  RenderSession& session_;
  std::vector<Entry> entries_;
};

}  // namespace openfl::_internal::renderer::cairo
