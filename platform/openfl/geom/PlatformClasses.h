#pragma once

namespace openfl::geom {
// Registers every class of the package openfl.geom.
void registerPlatformClasses();
}  // namespace openfl::geom
