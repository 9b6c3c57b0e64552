#pragma once

namespace openfl::text {
// Registers every class of the package openfl.text.
void registerPlatformClasses();
}  // namespace openfl::text
