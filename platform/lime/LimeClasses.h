#pragma once

namespace lime {
// Registers every class of the lime layer and of the runtime beneath it.
void registerLayerClasses();
}  // namespace lime
