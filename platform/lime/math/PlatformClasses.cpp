/*
 * Registers Rectangle and Vector2, the lime.math classes that Image's copyChannel takes as
 * arguments.
 */
#include "lime/math/PlatformClasses.h"

#include "lime/math/Rectangle.h"
#include "lime/math/Vector2.h"

namespace lime::math {

void registerPlatformClasses() {
  Rectangle::registerClass();
  Vector2::registerClass();
}

}  // namespace lime::math
