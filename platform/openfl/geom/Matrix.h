/*
 * Declares Matrix with six public double fields that map a point to (a x + c y + tx, b x + d y +
 * ty), together with the methods scripts call on it.
 */
#pragma once
// The registered matrix class; the display list keeps its transforms as the
// value type Affine (GeomValues.h) and converts at the boundary.
#include <optional>

#include "openfl/geom/GeomValues.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"

namespace openfl::geom {

// Point appears only inside Ref in these signatures, so a forward declaration is enough.
class Point;

class Matrix : public runtime::Object {
 public:
  static runtime::Ref<Matrix> create(std::optional<double> a = {}, std::optional<double> b = {},
                                     std::optional<double> c = {}, std::optional<double> d = {},
                                     std::optional<double> tx = {}, std::optional<double> ty = {});
  static runtime::Ref<Matrix> fromAffine(const Affine& m);
  static void registerClass();

  // Copies the fields in order. setAffine is its inverse, and most of Matrix.cpp round-trips
  // through the two.
  Affine toAffine() const { return {a, b, c, d, tx, ty}; }
  void setAffine(const Affine& m);

  runtime::Ref<Matrix> clone() const;
  void copyFrom(const runtime::Ref<Matrix>& other);
  void identity();
  // This matrix followed by `m` (the result replaces this one).
  void concat(const runtime::Ref<Matrix>& m);
  void invert();
  void translate(double dx, double dy);
  void scale(double sx, double sy);
  void rotate(double radians);
  // Replaces the whole matrix rather than composing with the current one.
  void createBox(double scaleX, double scaleY, std::optional<double> rotation = {}, std::optional<double> tx = {},
                 std::optional<double> ty = {});
  void createGradientBox(double width, double height, std::optional<double> rotation = {},
                         std::optional<double> tx = {}, std::optional<double> ty = {});
  void setTo(double a, double b, double c, double d, double tx, double ty);
  runtime::Ref<Point> transformPoint(const runtime::Ref<Point>& p) const;
  runtime::Ref<Point> deltaTransformPoint(const runtime::Ref<Point>& p) const;
  bool equals(const runtime::Ref<Matrix>& other) const;
  std::string toString() override;

  // All zero by default, which is a singular matrix; only create fills in the identity for missing
  // arguments.
  double a = 0, b = 0, c = 0, d = 0, tx = 0, ty = 0;
};

}  // namespace openfl::geom
