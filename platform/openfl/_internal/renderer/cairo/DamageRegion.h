#pragma once
// What a frame draws anew: disjoint whole-pixel rectangles sorted in bands,
// as cairo's region leaves them, so that the part of them over a box is found
// by a binary search on the bands instead of a scan of them all. Each object
// of the frame is drawn clipped to just that part: cairo costs a clip of n
// rectangles n on every drawing operation, and thousands of objects each
// drawn under thousands of rectangles would cost their product.
#include <cairo.h>

#include <cstddef>
#include <vector>

#include "openfl/geom/GeomValues.h"

namespace openfl::_internal::renderer::cairo {

class DamageRegion {
 public:
  // `boxes` in frame pixels, whole, in any order and overlapping.
  explicit DamageRegion(const std::vector<geom::Box>& boxes);

  // Calls `f` with each rectangle that overlaps `box`, until it returns false.
  template <class F>
  void forEachOverlapping(const geom::Box& box, F&& f) const {
    if (box.empty()) return;
    for (auto it = firstBandFor(box); it != rects_.end() && it->y < box.yMax; ++it) {
      if (it->x < box.xMax && it->x + it->width > box.xMin && !f(*it)) return;
    }
  }
  // How many rectangles overlap `box`, counted up to `limit`.
  std::size_t countOverlapping(const geom::Box& box, std::size_t limit) const;
  // Most objects of a frame lie outside its damage: a coarse grid of the
  // cells it touches answers those without a search.
  bool overlaps(const geom::Box& box) const { return touchesCells(box) && countOverlapping(box, 1) > 0; }
  const std::vector<cairo_rectangle_int_t>& rectangles() const { return rects_; }

 private:
  // The first rectangle whose band ends below the top of `box`.
  std::vector<cairo_rectangle_int_t>::const_iterator firstBandFor(const geom::Box& box) const;
  bool touchesCells(const geom::Box& box) const;
  void markCells();
  std::vector<cairo_rectangle_int_t> rects_;
  // Cells of kCell x kCell pixels from (originX_, originY_), row by row;
  // true where a rectangle reaches.
  static constexpr int kCell = 4;
  int cell_ = kCell;
  int originX_ = 0, originY_ = 0, columns_ = 0, rows_ = 0;
  std::vector<bool> cells_;
};

}  // namespace openfl::_internal::renderer::cairo
