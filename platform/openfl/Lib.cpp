/*
 * Holds the static root clip and forwards getTimer to the system clock, and exposes both to
 * scripts as openfl.Lib.
 */
#include "openfl/Lib.h"

#include "lime/system/System.h"
#include "runtime/ClassBuilder.h"

namespace openfl {

runtime::Ref<display::DisplayObjectContainer> Lib::current;

std::int32_t Lib::getTimer() { return lime::system::System::getTimer(); }

void Lib::registerClass() {
  runtime::ClassBuilder<Lib>("openfl.Lib")
      .staticVar("current", &Lib::current)
      .staticMethod("getTimer", &Lib::getTimer);
}

}  // namespace openfl
