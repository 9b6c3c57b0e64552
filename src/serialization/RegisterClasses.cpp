/*
 * Registers the serialization package's three classes; NullResolver's registration also creates
 * its shared instance.
 */
#include "serialization/RegisterClasses.h"

#include "serialization/DefaultResolver.h"
#include "serialization/NullResolver.h"
#include "serialization/Unserializer.h"

namespace serialization {

void registerClasses() {
  DefaultResolver::registerClass();
  NullResolver::registerClass();
  Unserializer::registerClass();
}

}  // namespace serialization
