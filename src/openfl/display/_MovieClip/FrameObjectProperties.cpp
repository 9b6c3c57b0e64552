/*
 * Keeps, in one table, the six properties a frame object can give the display object it places,
 * each with a test of whether the frame object sets it and a function that writes it. giveAll
 * writes every property the source sets to the target, in table order. receive records a frame
 * object as the latest setter of each property it sets.
 */
#include "openfl/display/_MovieClip/FrameObjectProperties.h"

#include "openfl/_internal/timeline/FilterDescriptions.h"
#include "openfl/_internal/timeline/FrameObject.h"
#include "openfl/display/Codes.h"
#include "openfl/filters/BitmapFilter.h"

namespace openfl::display::MovieClip_ {

using _internal::timeline::FrameObject;
using S = FrameObjectSetters;

namespace {

// A frame object's visibility is a Bool, or a number (visible unless 0).
bool visibleFrom(const runtime::Value& v) {
  // A Bool is taken as it is. A number is visible unless it equals 0, so 0.5 gives true. Any other
  // value gives false.
  if (v.isBool()) return v.boolValue();
  return v.isNumber() && v.toFloat() != 0;
}

}  // namespace

const std::array<FrameObjectProperty, 6> kFrameObjectProperties = {{
    {&S::name, [](const FrameObject& o) { return !o.name.isNull(); },
     [](const FrameObject& s, DisplayObject& t) {
       if (!(t.get_name() == s.name)) t.set_name(s.name);
     }},
    {&S::matrix, [](const FrameObject& o) { return o.matrix != nullptr; },
     [](const FrameObject& s, DisplayObject& t) {
       const geom::Affine m = s.matrix->toAffine();
       if (!(t.getLocalMatrix() == m)) t.setLocalMatrix(m);
     }},
    {&S::colorTransform, [](const FrameObject& o) { return o.colorTransform != nullptr; },
     [](const FrameObject& s, DisplayObject& t) { t.setColorTransform(s.colorTransform->toValue()); }},
    {&S::filters, [](const FrameObject&) { return true; },
     [](const FrameObject& s, DisplayObject& t) { t.setFilters(_internal::timeline::filtersFrom(s.filters)); }},
    {&S::visible, [](const FrameObject& o) { return !o.visible.isNull(); },
     [](const FrameObject& s, DisplayObject& t) { t.set_visible(visibleFrom(s.visible)); }},
    {&S::blendMode, [](const FrameObject& o) { return !o.blendMode.isNull(); },
     [](const FrameObject& s, DisplayObject& t) { t.set_blendMode(codeFromValue<BlendMode>(s.blendMode)); }},
}};

void giveAll(const FrameObject& source, DisplayObject& target) {
  for (const FrameObjectProperty& property : kFrameObjectProperties) {
    if (property.sets(source)) property.give(source, target);
  }
}

void FrameObjectSetters::receive(const Source& change) {
  for (const FrameObjectProperty& property : kFrameObjectProperties) {
    // The member pointer picks this property's slot in FrameObjectSetters. A later change
    // overwrites an earlier one, so after a fold each slot holds the last frame object that set
    // it.
    if (property.sets(*change)) this->*property.setter = change;
  }
}

}  // namespace openfl::display::MovieClip_
