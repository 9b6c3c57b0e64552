#pragma once

namespace openfl::display {
// Registers the program's classes of the package openfl.display.
void registerClasses();
}  // namespace openfl::display
