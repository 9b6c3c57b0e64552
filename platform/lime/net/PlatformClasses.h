#pragma once

namespace lime::net {
// Registers every class of the package lime.net.
void registerPlatformClasses();
}  // namespace lime::net
