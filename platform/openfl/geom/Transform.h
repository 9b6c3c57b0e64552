#pragma once
// A display object's transform, read and written by copy: changing a Matrix
// read from `matrix` changes nothing until it is written back.
#include "openfl/geom/ColorTransform.h"
#include "openfl/geom/Matrix.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"

namespace openfl::display {
class DisplayObject;
}

namespace openfl::geom {

class Rectangle;

class Transform : public runtime::Object {
 public:
  static runtime::Ref<Transform> create(const runtime::Ref<display::DisplayObject>& object);
  static void registerClass();

  runtime::Ref<Matrix> get_matrix() const;
  void set_matrix(const runtime::Ref<Matrix>& m);
  runtime::Ref<ColorTransform> get_colorTransform() const;
  void set_colorTransform(const runtime::Ref<ColorTransform>& ct);
  // World values, through the render parent chain.
  runtime::Ref<Matrix> get_concatenatedMatrix() const;
  runtime::Ref<ColorTransform> get_concatenatedColorTransform() const;
  // The object's bounds on the stage.
  runtime::Ref<Rectangle> get_pixelBounds() const;

 private:
  runtime::Weak<display::DisplayObject> object_;
};

}  // namespace openfl::geom
