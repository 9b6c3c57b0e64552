/*
 * Turns a frame object's filter descriptions into filter objects. filtersFrom walks the array in
 * order and asks makeFilter for each description; makeFilter reads the FilterType value and calls
 * the matching filter's create with the description's arguments by position. Anything it cannot
 * build gives null, which filtersFrom leaves out of the list.
 */
#include "openfl/_internal/timeline/FilterDescriptions.h"

#include "openfl/_internal/swf/FilterType.h"
#include "openfl/filters/BlurFilter.h"
#include "openfl/filters/ColorMatrixFilter.h"
#include "openfl/filters/DropShadowFilter.h"
#include "openfl/filters/GlowFilter.h"

namespace openfl::_internal::timeline {

using runtime::Ref;
using runtime::Value;
using swf::FilterType;

namespace {

Ref<filters::BitmapFilter> makeFilter(const Value& description) {
  auto type = FilterType::of(description);
  // A value that is no FilterType gives no filter.
  if (!type) return nullptr;
  auto num = [&](std::size_t i) { return type->arg(i).toFloat(); };
  auto integer = [&](std::size_t i) { return type->arg(i).toInt(); };
  // Any nonzero integer counts as true, so both 1 and -1 give true.
  auto flag = [&](std::size_t i) { return type->arg(i).toInt() != 0; };
  switch (type->index) {
    case FilterType::BLUR_FILTER:
      return filters::BlurFilter::create(num(0), num(1), integer(2));
    case FilterType::COLOR_MATRIX_FILTER:
      // The whole matrix is one argument, converted to a float array.
      return filters::ColorMatrixFilter::create(runtime::Convert<Ref<runtime::FloatArray>>::from(type->arg(0)));
    case FilterType::DROP_SHADOW_FILTER:
      return filters::DropShadowFilter::create(num(0), num(1), integer(2), num(3), num(4), num(5), num(6), integer(7),
                                               flag(8), flag(9), flag(10));
    case FilterType::GLOW_FILTER:
      return filters::GlowFilter::create(integer(0), num(1), num(2), num(3), num(4), integer(5), flag(6), flag(7));
    default:
      // Kinds without a case here give no filter.
      return nullptr;
  }
}

}  // namespace

std::vector<Ref<filters::BitmapFilter>> filtersFrom(const Ref<runtime::Array>& descriptions) {
  std::vector<Ref<filters::BitmapFilter>> list;
  // A null array gives an empty list.
  if (!descriptions) return list;
  for (const Value& description : descriptions->items) {
    if (auto filter = makeFilter(description)) list.push_back(filter);
  }
  return list;
}

}  // namespace openfl::_internal::timeline
