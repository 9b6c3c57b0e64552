#pragma once

namespace openfl::geom {
// Registers every class of the package.
void registerPlatformClasses();
}  // namespace openfl::geom
