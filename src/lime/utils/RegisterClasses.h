#pragma once

namespace lime::utils {
// Registers the program's classes of the package lime.utils.
void registerClasses();
}  // namespace lime::utils
