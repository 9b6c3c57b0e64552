#pragma once
// Applies masks and scroll rectangles to what is drawn between a push and
// its pop. pushObject(object, includeScrollRect) clips to the object's mask
// (the mask's shapes, drawn as a clip path) and, when asked, to its scroll
// rectangle; popObject(object, includeScrollRect) undoes exactly that.
// Pushes and pops nest and must pair; ObjectScope pairs them for a block, so
// that a throw while drawing the object leaves no clip behind.
#include <vector>

#include "openfl/geom/GeomValues.h"

#include <cairo.h>

namespace openfl::display {
class DisplayObject;
}

namespace openfl::_internal::renderer::cairo {

class RenderSession;

class CairoMaskManager {
 public:
  explicit CairoMaskManager(RenderSession& session) : session_(session) {}

  void pushObject(display::DisplayObject& object, bool includeScrollRect = true);
  void popObject(display::DisplayObject& object, bool includeScrollRect = true);
  // Clips to the shapes of `mask` (placed by its world transform).
  void pushMask(display::DisplayObject& mask);
  void popMask();
  // Clips to a rectangle given in the space that `transform` maps to the device.
  void pushRect(const geom::Box& rect, const geom::Affine& transform);
  void popRect();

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
  void clipToShapes(display::DisplayObject& mask);
  RenderSession& session_;
  std::vector<bool> saved_;  // per pushObject: whether it saved the cairo state
};

}  // namespace openfl::_internal::renderer::cairo
