#pragma once

namespace openfl::filters {
// Registers every class of the package openfl.filters.
void registerPlatformClasses();
}  // namespace openfl::filters
