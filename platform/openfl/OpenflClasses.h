#pragma once

namespace openfl {
// Registers every class of the openfl layer and of the layers beneath it.
void registerLayerClasses();
}  // namespace openfl
