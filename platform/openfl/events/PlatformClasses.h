#pragma once

namespace openfl::events {
// Registers every class of the package openfl.events.
void registerPlatformClasses();
}  // namespace openfl::events
