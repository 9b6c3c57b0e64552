#pragma once

namespace openfl::_internal::timeline {
// Registers the classes and enumerations of openfl._internal.timeline.
void registerClasses();
}  // namespace openfl::_internal::timeline
