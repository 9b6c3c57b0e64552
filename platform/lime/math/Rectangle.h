/*
 * Stores a rectangle as a corner plus a size, and works out its edges on each call.
 */
#pragma once

#include "runtime/Object.h"
#include "runtime/Ref.h"
// An axis-aligned rectangle: top-left corner and size.

namespace lime::math {

class Rectangle : public runtime::Object {
 public:
  static void registerClass();
  static runtime::Ref<Rectangle> create(double x, double y, double width, double height);

  double left() const { return x; }
  double top() const { return y; }
  // With x 2 and width 3, right is 5; a negative width puts right to the left of x.
  double right() const { return x + width; }
  double bottom() const { return y + height; }

  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

}  // namespace lime::math
