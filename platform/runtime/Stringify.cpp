#include "runtime/Stringify.h"

#include <algorithm>
#include <vector>

#include "runtime/Object.h"

namespace runtime {

std::string stringify(Object& object) {
  thread_local std::vector<const Object*> printing;
  if (std::find(printing.begin(), printing.end(), &object) != printing.end()) return "<cycle>";
  printing.push_back(&object);
  struct Pop {
    ~Pop() { printing.pop_back(); }
  } pop;
  return object.toString();
}

}  // namespace runtime
