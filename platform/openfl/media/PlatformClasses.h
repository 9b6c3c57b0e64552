#pragma once

namespace openfl::media {
// Registers every class of the package openfl.media.
void registerPlatformClasses();
}  // namespace openfl::media
