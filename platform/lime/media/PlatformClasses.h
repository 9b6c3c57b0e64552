#pragma once

namespace lime::media {
// Registers every class of the package lime.media.
void registerPlatformClasses();
}  // namespace lime::media
