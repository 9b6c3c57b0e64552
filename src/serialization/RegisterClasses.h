#pragma once

namespace serialization {

// Registers the package's classes: serialization.Unserializer,
// serialization.DefaultResolver and serialization.NullResolver.
void registerClasses();

}  // namespace serialization
