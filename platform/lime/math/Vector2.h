#pragma once
// A point or offset in two dimensions.
#include "runtime/Runtime.h"

namespace lime::math {

class Vector2 : public runtime::Object {
 public:
  static void registerClass();
  static runtime::Ref<Vector2> create(double x, double y);

  double x = 0;
  double y = 0;
};

}  // namespace lime::math
