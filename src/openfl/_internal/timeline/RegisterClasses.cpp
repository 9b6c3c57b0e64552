/*
 * Registers the timeline package in the order it needs: the enumeration comes first, because
 * FrameObject's registration reads its description.
 */
#include "openfl/_internal/timeline/RegisterClasses.h"

#include "openfl/_internal/timeline/Frame.h"
#include "openfl/_internal/timeline/FrameObject.h"
#include "openfl/_internal/timeline/FrameObjectType.h"

namespace openfl::_internal::timeline {

void registerClasses() {
  FrameObjectType::registerEnum();
  Frame::registerClass();
  FrameObject::registerClass();
}

}  // namespace openfl::_internal::timeline
