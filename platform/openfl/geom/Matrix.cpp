/*
 * Implements the scriptable 2D matrix over the Affine value type. Most operations read the six
 * fields with toAffine, compose or invert that value, and write it back with setAffine, which goes
 * through setTo. Composition puts the right operand after this matrix, so scale and rotate also
 * act on the existing translation. registerClass exposes the fields and the script-facing methods.
 */
#include "openfl/geom/Matrix.h"

#include <cmath>

#include "openfl/geom/Point.h"
#include "runtime/ClassBuilder.h"

namespace openfl::geom {

using runtime::Ref;

// Missing arguments give the identity.
Ref<Matrix> Matrix::create(std::optional<double> a, std::optional<double> b, std::optional<double> c,
                           std::optional<double> d, std::optional<double> tx, std::optional<double> ty) {
  auto m = runtime::make<Matrix>();
  m->setTo(a.value_or(1), b.value_or(0), c.value_or(0), d.value_or(1), tx.value_or(0), ty.value_or(0));
  return m;
}

Ref<Matrix> Matrix::fromAffine(const Affine& m) { return create(m.a, m.b, m.c, m.d, m.tx, m.ty); }

void Matrix::setAffine(const Affine& m) { setTo(m.a, m.b, m.c, m.d, m.tx, m.ty); }
Ref<Matrix> Matrix::clone() const { return fromAffine(toAffine()); }
void Matrix::copyFrom(const Ref<Matrix>& other) { setAffine(other->toAffine()); }
void Matrix::identity() { setAffine(Affine{}); }
void Matrix::concat(const Ref<Matrix>& m) { setAffine(toAffine() * m->toAffine()); }
// A determinant of 0 does not fail; the result follows Affine::inverted.
void Matrix::invert() { setAffine(toAffine().inverted()); }
// Adds to the offset directly, which gives the same result as appending a translation: an existing
// tx of 3 plus dx 2 gives 5.
void Matrix::translate(double dx, double dy) {
  tx += dx;
  ty += dy;
}
// Appended after this matrix, so the translation is scaled too: tx 3 with sx 2 becomes 6.
void Matrix::scale(double sx, double sy) { setAffine(toAffine() * Affine{sx, 0, 0, sy, 0, 0}); }
void Matrix::rotate(double radians) {
  double cs = std::cos(radians), sn = std::sin(radians);
  // Appended after this matrix, so the offset rotates as well. A quarter turn applied to the
  // identity gives a of about 0, b 1, c -1 and d of about 0.
  setAffine(toAffine() * Affine{cs, sn, -sn, cs, 0, 0});
}

// Scale, then rotate, then translate.
void Matrix::createBox(double scaleX, double scaleY, std::optional<double> rotation, std::optional<double> x,
                       std::optional<double> y) {
  double r = rotation.value_or(0);
  double cs = std::cos(r), sn = std::sin(r);
  // Builds the result from scratch and ignores the current fields. scaleX 2, no rotation and x 5
  // give a=2, b=0, c=0, d=scaleY and tx=5.
  setTo(scaleX * cs, scaleX * sn, -scaleY * sn, scaleY * cs, x.value_or(0), y.value_or(0));
}

// The box that maps the gradient square (-819.2..819.2 on both axes) onto
// width x height at (tx, ty).
void Matrix::createGradientBox(double width, double height, std::optional<double> rotation,
                               std::optional<double> x, std::optional<double> y) {
  // 1638.4 is the gradient square's side, so a width of 100 scales by 100/1638.4. The offset
  // points at the box centre, so x 10 with width 100 gives tx 60.
  createBox(width / 1638.4, height / 1638.4, rotation, x.value_or(0) + width / 2, y.value_or(0) + height / 2);
}

void Matrix::setTo(double na, double nb, double nc, double nd, double ntx, double nty) {
  a = na;
  b = nb;
  c = nc;
  d = nd;
  tx = ntx;
  ty = nty;
}

Ref<Point> Matrix::transformPoint(const Ref<Point>& p) const {
  Affine m = toAffine();
  return Point::create(m.mapX(p->x, p->y), m.mapY(p->x, p->y));
}

Ref<Point> Matrix::deltaTransformPoint(const Ref<Point>& p) const {
  // Applies only the linear part and ignores tx and ty.
  return Point::create(a * p->x + c * p->y, b * p->x + d * p->y);
}

// A null other compares unequal; otherwise the fields must match exactly, with no tolerance.
bool Matrix::equals(const Ref<Matrix>& other) const { return other && other->toAffine() == toAffine(); }

std::string Matrix::toString() {
  auto f = runtime::floatToString;
  return "(a=" + f(a) + ", b=" + f(b) + ", c=" + f(c) + ", d=" + f(d) + ", tx=" + f(tx) + ", ty=" + f(ty) + ")";
}

void Matrix::registerClass() {
  runtime::ClassBuilder<Matrix>("openfl.geom.Matrix")
      .constructor(&Matrix::create)
      .field("a", &Matrix::a)
      .field("b", &Matrix::b)
      .field("c", &Matrix::c)
      .field("d", &Matrix::d)
      .field("tx", &Matrix::tx)
      .field("ty", &Matrix::ty)
      .method("clone", &Matrix::clone)
      .method("copyFrom", &Matrix::copyFrom)
      .method("identity", &Matrix::identity)
      .method("concat", &Matrix::concat)
      .method("invert", &Matrix::invert)
      .method("translate", &Matrix::translate)
      .method("scale", &Matrix::scale)
      .method("rotate", &Matrix::rotate)
      .method("createBox", &Matrix::createBox)
      .method("createGradientBox", &Matrix::createGradientBox)
      .method("setTo", &Matrix::setTo)
      .method("transformPoint", &Matrix::transformPoint)
      .method("deltaTransformPoint", &Matrix::deltaTransformPoint)
      .method("equals", &Matrix::equals);
}

}  // namespace openfl::geom
