/*
 * Declares the scriptable rectangle: public x, y, width and height, read-only edge properties, and
 * conversions to and from the Box value type.
 */
#pragma once
#include <optional>

#include "openfl/geom/GeomValues.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"

namespace openfl::geom {

class Point;

class Rectangle : public runtime::Object {
 public:
  static runtime::Ref<Rectangle> create(std::optional<double> x = {}, std::optional<double> y = {},
                                        std::optional<double> width = {}, std::optional<double> height = {});
  // An empty box gives the rectangle (0, 0, 0, 0).
  static runtime::Ref<Rectangle> fromBox(const Box& box);
  static void registerClass();

  // No size check here. A negative width gives xMax below xMin, which Box treats as empty. A zero
  // width is still a non-empty Box of size 0, even though isEmpty calls that rectangle empty.
  Box toBox() const { return Box::of(x, y, width, height); }

  double get_left() const { return x; }
  double get_top() const { return y; }
  double get_right() const { return x + width; }
  double get_bottom() const { return y + height; }
  // Any width or height of 0 or less counts as empty, whatever x and y are.
  bool isEmpty() const { return width <= 0 || height <= 0; }
  bool contains(double px, double py) const;
  bool containsPoint(const runtime::Ref<Point>& p) const;
  bool intersects(const runtime::Ref<Rectangle>& other) const;
  runtime::Ref<Rectangle> intersection(const runtime::Ref<Rectangle>& other) const;
  runtime::Ref<Rectangle> union_(const runtime::Ref<Rectangle>& other) const;
  runtime::Ref<Rectangle> clone() const;
  bool equals(const runtime::Ref<Rectangle>& other) const;
  void inflate(double dx, double dy);
  void offset(double dx, double dy);
  void setTo(double x, double y, double width, double height);
  void setEmpty();
  std::string toString() override;

  double x = 0, y = 0, width = 0, height = 0;
};

}  // namespace openfl::geom
