#pragma once

namespace runtime {
// Registers the runtime's own container classes ("Array", "StringMap", ...).
void registerLayerClasses();
}  // namespace runtime
