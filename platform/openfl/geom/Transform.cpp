/*
 * Implements the scriptable view of one display object's transforms. It keeps a link to the object
 * that must be locked before each use. Each getter copies the current value into a new Matrix,
 * ColorTransform or Rectangle. Edits to a returned object reach the display object only when it is
 * assigned back through a setter.
 */
#include "openfl/geom/Transform.h"

#include "openfl/display/DisplayObject.h"
#include "openfl/geom/Rectangle.h"
#include "runtime/ClassBuilder.h"

namespace openfl::geom {

using runtime::Ref;

Ref<Transform> Transform::create(const Ref<display::DisplayObject>& object) {
  auto t = runtime::make<Transform>();
  // Every later read and write goes through object_.lock(); a failed lock counts as a gone object.
  t->object_ = object;
  return t;
}

// A transform whose object is gone reads as the identity and ignores writes.
Ref<Matrix> Transform::get_matrix() const {
  auto o = object_.lock();
  return Matrix::fromAffine(o ? o->getLocalMatrix() : Affine{});
}

void Transform::set_matrix(const Ref<Matrix>& m) {
  // A null matrix is ignored, just like a gone object, rather than resetting anything.
  if (auto o = object_.lock(); o && m) o->setLocalMatrix(m->toAffine());
}

Ref<ColorTransform> Transform::get_colorTransform() const {
  auto o = object_.lock();
  return ColorTransform::fromValue(o ? o->getColorTransform() : ColorXform{});
}

void Transform::set_colorTransform(const Ref<ColorTransform>& ct) {
  // Same rule as set_matrix: a null ct or a gone object leaves the display object untouched.
  if (auto o = object_.lock(); o && ct) o->setColorTransform(ct->toValue());
}

Ref<Matrix> Transform::get_concatenatedMatrix() const {
  auto o = object_.lock();
  return Matrix::fromAffine(o ? o->getWorldTransform() : Affine{});
}

Ref<ColorTransform> Transform::get_concatenatedColorTransform() const {
  auto o = object_.lock();
  return ColorTransform::fromValue(o ? o->getWorldColorTransform() : ColorXform{});
}

Ref<Rectangle> Transform::get_pixelBounds() const {
  auto o = object_.lock();
  Box b;
  // Bounds are collected under the world transform. With no object, b stays empty, and fromBox
  // turns it into (0, 0, 0, 0).
  if (o) o->collectBounds(b, o->getWorldTransform());
  return Rectangle::fromBox(b);
}

void Transform::registerClass() {
  // No constructor is registered here. The two concatenated values and pixelBounds are read-only,
  // since their setters are null.
  runtime::ClassBuilder<Transform>("openfl.geom.Transform")
      .property("matrix", &Transform::get_matrix, &Transform::set_matrix)
      .property("colorTransform", &Transform::get_colorTransform, &Transform::set_colorTransform)
      .property("concatenatedMatrix", &Transform::get_concatenatedMatrix, nullptr)
      .property("concatenatedColorTransform", &Transform::get_concatenatedColorTransform, nullptr)
      .property("pixelBounds", &Transform::get_pixelBounds, nullptr);
}

}  // namespace openfl::geom
