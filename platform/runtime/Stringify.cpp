#include "runtime/Stringify.h"

#include <algorithm>
#include <vector>

#include "runtime/Object.h"

namespace runtime {

namespace {

struct FormState {
  std::vector<const Object*> printing;
  std::size_t used = 0;  // bytes appended by every join of the outermost form
};

FormState& state() {
  thread_local FormState s;
  return s;
}

}  // namespace

std::string stringify(Object& object) {
  FormState& s = state();
  if (s.printing.empty()) s.used = 0;
  if (s.used >= kMaxFormLength) return "...";
  if (std::find(s.printing.begin(), s.printing.end(), &object) != s.printing.end()) return "<cycle>";
  s.printing.push_back(&object);
  struct Pop {
    FormState& s;
    ~Pop() { s.printing.pop_back(); }
  } pop{s};
  return object.toString();
}

// Every byte a join appends counts, also when a nested form is copied into the
// form around it, so the work of one outermost form stays below the budget
// whatever the depth. Outside stringify() nothing is counted.
bool appendToForm(std::string& out, std::string_view piece) {
  FormState& s = state();
  if (s.printing.empty()) {
    out.append(piece);
    return true;
  }
  if (s.used >= kMaxFormLength) {
    out += "...";
    return false;
  }
  std::size_t room = kMaxFormLength - s.used;
  if (piece.size() > room) {
    out.append(piece.substr(0, room));
    s.used = kMaxFormLength;
    out += "...";
    return false;
  }
  out.append(piece);
  s.used += piece.size();
  return true;
}

bool formFull() {
  const FormState& s = state();
  return !s.printing.empty() && s.used >= kMaxFormLength;
}

}  // namespace runtime
