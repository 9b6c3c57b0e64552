/*
 * Registers each of the five geometry classes with the runtime in turn, so scripts can use them
 * under their openfl.geom names.
 */
#include "openfl/geom/PlatformClasses.h"

#include "openfl/geom/ColorTransform.h"
#include "openfl/geom/Matrix.h"
#include "openfl/geom/Point.h"
#include "openfl/geom/Rectangle.h"
#include "openfl/geom/Transform.h"

namespace openfl::geom {

void registerPlatformClasses() {
  Point::registerClass();
  Matrix::registerClass();
  ColorTransform::registerClass();
  Rectangle::registerClass();
  Transform::registerClass();
}

}  // namespace openfl::geom
