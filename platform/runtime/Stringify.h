#pragma once
// Cycle-safe string forms of objects: a container met again while it is being
// printed reads "<cycle>" instead of recursing forever.
#include <string>

namespace runtime {

class Object;

// The object's toString(), or "<cycle>" when it is already being printed.
std::string stringify(Object& object);

}  // namespace runtime
