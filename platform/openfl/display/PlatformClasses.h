#pragma once

namespace openfl::display {
// Registers every class of the package openfl.display.
void registerPlatformClasses();
}  // namespace openfl::display
