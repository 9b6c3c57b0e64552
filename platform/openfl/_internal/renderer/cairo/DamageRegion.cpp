#include "openfl/_internal/renderer/cairo/DamageRegion.h"

#include <algorithm>
#include <cmath>

#include "openfl/_internal/renderer/cairo/CairoHandles.h"

namespace openfl::_internal::renderer::cairo {

namespace {
cairo_rectangle_int_t wholePixels(const geom::Box& b) {
  const int x0 = static_cast<int>(std::floor(b.xMin)), y0 = static_cast<int>(std::floor(b.yMin));
  return {x0, y0, static_cast<int>(std::ceil(b.xMax)) - x0, static_cast<int>(std::ceil(b.yMax)) - y0};
}
}  // namespace

DamageRegion::DamageRegion(const std::vector<geom::Box>& boxes) {
  std::vector<cairo_rectangle_int_t> given;
  given.reserve(boxes.size());
  for (const geom::Box& b : boxes) given.push_back(wholePixels(b));
  RegionPtr region(cairo_region_create_rectangles(given.data(), static_cast<int>(given.size())));
  if (cairo_region_status(region.get()) != CAIRO_STATUS_SUCCESS) {
    // Out of memory: the covering rectangle serves, at the cost of drawing more.
    geom::Box all;
    for (const geom::Box& b : boxes) all.add(b);
    if (!all.empty()) rects_.push_back(wholePixels(all));
    return;
  }
  const int count = cairo_region_num_rectangles(region.get());
  rects_.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) cairo_region_get_rectangle(region.get(), i, &rects_[static_cast<std::size_t>(i)]);
}

// Bands are disjoint and in ascending order, so their bottoms ascend too.
std::vector<cairo_rectangle_int_t>::const_iterator DamageRegion::firstBandFor(const geom::Box& box) const {
  return std::partition_point(rects_.begin(), rects_.end(),
                              [&](const cairo_rectangle_int_t& r) { return r.y + r.height <= box.yMin; });
}

std::size_t DamageRegion::countOverlapping(const geom::Box& box, std::size_t limit) const {
  std::size_t count = 0;
  forEachOverlapping(box, [&](const cairo_rectangle_int_t&) { return ++count < limit; });
  return count;
}

}  // namespace openfl::_internal::renderer::cairo
