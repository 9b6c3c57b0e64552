#pragma once

namespace openfl::media {
// Registers every class of the package.
void registerPlatformClasses();
}  // namespace openfl::media
