#pragma once

namespace openfl::errors {
// Registers every class of the package openfl.errors.
void registerPlatformClasses();
}  // namespace openfl::errors
