#pragma once

#include "runtime/Object.h"
#include "runtime/Ref.h"
// A point or offset in two dimensions.

namespace lime::math {

class Vector2 : public runtime::Object {
 public:
  static void registerClass();
  static runtime::Ref<Vector2> create(double x, double y);

  double x = 0;
  double y = 0;
};

}  // namespace lime::math
