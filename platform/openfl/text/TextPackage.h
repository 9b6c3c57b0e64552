#pragma once
// Registration of the openfl.text package.
namespace openfl::text {
void registerPlatformClasses();
}  // namespace openfl::text
