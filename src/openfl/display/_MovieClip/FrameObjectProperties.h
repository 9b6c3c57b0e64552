#pragma once
// The properties a frame object gives the display object it places, in one
// table: for each, which frame objects set it, how it is given, and where a
// fold of frame objects keeps the one that set it last. A clip's build gives
// an object what its creating frame object sets (MovieClip::_updateDisplayObject);
// a frame change gives each object, of each property, the value of the last
// frame object that set it (TimelineState folds them, the frame step gives them).
#include <array>

#include "openfl/display/DisplayObject.h"
#include "runtime/Ref.h"

namespace openfl::_internal::timeline {
class FrameObject;
}

namespace openfl::display::MovieClip_ {

// For each property, a frame object that set it (or null).
struct FrameObjectSetters {
  using Source = runtime::Ref<_internal::timeline::FrameObject>;
  Source name, matrix, colorTransform, filters, visible, blendMode;
  // Takes `change` as the setter of every property it sets.
  void receive(const Source& change);
  bool operator==(const FrameObjectSetters&) const = default;
};

struct FrameObjectProperty {
  FrameObjectSetters::Source FrameObjectSetters::*setter;
  // Whether a frame object sets it.
  bool (*sets)(const _internal::timeline::FrameObject& object);
  // Gives the target the value of a frame object that sets it.
  void (*give)(const _internal::timeline::FrameObject& source, DisplayObject& target);
};

// In the order they are given. Every frame object sets the filters (one
// without descriptions clears them). A name or matrix equal to the object's
// is not written again, so that an object the frame leaves as it was is not
// marked for redrawing.
extern const std::array<FrameObjectProperty, 6> kFrameObjectProperties;

// Gives `target` every property `source` sets, in order.
void giveAll(const _internal::timeline::FrameObject& source, DisplayObject& target);

}  // namespace openfl::display::MovieClip_
