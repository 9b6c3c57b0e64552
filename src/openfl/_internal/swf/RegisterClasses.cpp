/*
 * Registers the swf package's two enumerations and two classes with the runtime registry, where
 * SWFLite's resolver looks them up by name while decoding.
 */
#include "openfl/_internal/swf/RegisterClasses.h"

#include "openfl/_internal/swf/FilterType.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/swf/SWFLiteLibrary.h"
#include "openfl/_internal/swf/ShapeCommand.h"

namespace openfl::_internal::swf {

void registerClasses() {
  ShapeCommand::registerEnum();
  FilterType::registerEnum();
  SWFLite::registerClass();
  SWFLiteLibrary::registerClass();
}

}  // namespace openfl::_internal::swf
