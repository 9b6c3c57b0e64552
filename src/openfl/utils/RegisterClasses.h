#pragma once

namespace openfl::utils {
// Registers the program's classes of the package openfl.utils.
void registerClasses();
}  // namespace openfl::utils
