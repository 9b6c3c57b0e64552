#pragma once

namespace openfl::display {
// Registers every class of the package (and the errors and filters it uses), bases first.
void registerPlatformClasses();
}  // namespace openfl::display
