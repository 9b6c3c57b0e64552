#pragma once

namespace lime::text {
// Registers every class of the package lime.text.
void registerPlatformClasses();
}  // namespace lime::text
