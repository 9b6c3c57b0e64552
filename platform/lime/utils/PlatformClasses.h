#pragma once

namespace lime::utils {
// Registers every class of the package lime.utils.
void registerPlatformClasses();
}  // namespace lime::utils
