/*
 * Turns a frame's damage boxes into cairo's disjoint rectangles, sorted in bands, and marks a
 * coarse grid of the cells they reach. A query first asks the grid, which may wrongly say yes but
 * never wrongly says no. It then searches the bands with firstBandFor, which needs the rectangles
 * kept in cairo's order.
 */
#include "openfl/_internal/renderer/cairo/DamageRegion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "openfl/_internal/renderer/cairo/CairoHandles.h"

namespace openfl::_internal::renderer::cairo {

namespace {
// Rounds outward, so every pixel the box partly covers is included: xMin 2.3 and xMax 5.1 give x 2
// and width 4.
cairo_rectangle_int_t wholePixels(const geom::Box& b) {
  const int x0 = static_cast<int>(std::floor(b.xMin)), y0 = static_cast<int>(std::floor(b.yMin));
  return {x0, y0, static_cast<int>(std::ceil(b.xMax)) - x0, static_cast<int>(std::ceil(b.yMax)) - y0};
}
}  // namespace

DamageRegion::DamageRegion(const std::vector<geom::Box>& boxes) {
  std::vector<cairo_rectangle_int_t> given;
  given.reserve(boxes.size());
  for (const geom::Box& b : boxes) given.push_back(wholePixels(b));
  // cairo merges overlapping boxes into disjoint rectangles sorted in bands, the order the band
  // search depends on.
  RegionPtr region(cairo_region_create_rectangles(given.data(), static_cast<int>(given.size())));
  if (cairo_region_status(region.get()) != CAIRO_STATUS_SUCCESS) {
    // Out of memory: the covering rectangle serves, at the cost of drawing more.
    geom::Box all;
    for (const geom::Box& b : boxes) all.add(b);
    if (!all.empty()) rects_.push_back(wholePixels(all));
    markCells();
    return;
  }
  const int count = cairo_region_num_rectangles(region.get());
  rects_.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) cairo_region_get_rectangle(region.get(), i, &rects_[static_cast<std::size_t>(i)]);
  markCells();
}

// The grid spans the rectangles' extent; its cells grow with a huge frame so
// that it stays small.
void DamageRegion::markCells() {
  constexpr std::int64_t kMaxCells = 1 << 18;
  cells_.clear();
  if (rects_.empty()) return;
  int x0 = rects_[0].x, y0 = rects_[0].y, x1 = x0, y1 = y0;
  for (const auto& r : rects_) {
    x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
    x1 = std::max(x1, r.x + r.width), y1 = std::max(y1, r.y + r.height);
  }
  const cairo_rectangle_int_t extent{x0, y0, x1 - x0, y1 - y0};
  // Doubles the cell until the grid fits: a 4000 by 4000 extent needs 1001 x 1001 cells of 4
  // pixels, over the 262144 allowed, so cells of 8 give 501 x 501.
  int cell = kCell;
  while (static_cast<std::int64_t>(extent.width / cell + 1) * (extent.height / cell + 1) > kMaxCells) cell *= 2;
  cell_ = cell;
  originX_ = extent.x;
  originY_ = extent.y;
  columns_ = extent.width / cell + 1;
  rows_ = extent.height / cell + 1;
  cells_.assign(static_cast<std::size_t>(columns_) * rows_, false);
  for (const auto& r : rects_) {
    // The last covered pixel is at x + width - 1, so a rectangle ending on a cell boundary does
    // not mark the next cell.
    const int c0 = (r.x - originX_) / cell, c1 = (r.x + r.width - 1 - originX_) / cell;
    const int r0 = (r.y - originY_) / cell, r1 = (r.y + r.height - 1 - originY_) / cell;
    for (int row = r0; row <= r1; ++row) {
      for (int col = c0; col <= c1; ++col) cells_[static_cast<std::size_t>(row) * columns_ + col] = true;
    }
  }
}

bool DamageRegion::touchesCells(const geom::Box& box) const {
  if (box.empty() || cells_.empty()) return false;
  auto cellOf = [&](double v, int origin, int count) {
    // Clamping to -1..count keeps far-off coordinates from overflowing, and a box wholly to one
    // side then yields an empty range.
    return std::clamp(static_cast<int>(std::floor((v - origin) / cell_)), -1, count);
  };
  // The max edge counts inclusively, so a box ending on a boundary also tests the next cell; such
  // a false yes only costs the exact count in overlaps.
  const int c0 = std::max(0, cellOf(box.xMin, originX_, columns_)), c1 = std::min(columns_ - 1, cellOf(box.xMax, originX_, columns_));
  const int r0 = std::max(0, cellOf(box.yMin, originY_, rows_)), r1 = std::min(rows_ - 1, cellOf(box.yMax, originY_, rows_));
  for (int row = r0; row <= r1; ++row) {
    for (int col = c0; col <= c1; ++col) {
      if (cells_[static_cast<std::size_t>(row) * columns_ + col]) return true;
    }
  }
  return false;
}

// Bands are disjoint and in ascending order, so their bottoms ascend too.
std::vector<cairo_rectangle_int_t>::const_iterator DamageRegion::firstBandFor(const geom::Box& box) const {
  return std::partition_point(rects_.begin(), rects_.end(),
                              [&](const cairo_rectangle_int_t& r) { return r.y + r.height <= box.yMin; });
}

std::size_t DamageRegion::countOverlapping(const geom::Box& box, std::size_t limit) const {
  std::size_t count = 0;
  // Returning false once count reaches limit stops the walk early.
  forEachOverlapping(box, [&](const cairo_rectangle_int_t&) { return ++count < limit; });
  return count;
}

}  // namespace openfl::_internal::renderer::cairo
