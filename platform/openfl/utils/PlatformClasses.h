#pragma once

namespace openfl::utils {
// Registers every class of the package openfl.utils.
void registerPlatformClasses();
}  // namespace openfl::utils
