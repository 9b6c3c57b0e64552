#pragma once

namespace openfl::_internal::swf {
// Registers SWFLite, SWFLiteLibrary and the enumerations ShapeCommand and FilterType.
void registerClasses();
}  // namespace openfl::_internal::swf
