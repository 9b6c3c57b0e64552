#pragma once

namespace openfl::events {
// Registers every class of the package, bases first.
void registerPlatformClasses();
}  // namespace openfl::events
