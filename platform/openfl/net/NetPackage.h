#pragma once

namespace openfl::net {
// Registers openfl.net.URLRequest and openfl.net.URLLoader.
void registerPlatformClasses();
}  // namespace openfl::net
