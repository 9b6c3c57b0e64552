#include "runtime/Stringify.h"

#include <algorithm>
#include <vector>

#include "runtime/Object.h"

namespace runtime {

namespace {

constexpr std::size_t kUnlimited = static_cast<std::size_t>(-1);

struct FormState {
  std::vector<const Object*> printing;
  std::size_t used = 0;              // bytes appended by every join of the outermost form
  std::size_t limit = kMaxFormLength;  // the outermost form's budget
  std::size_t session = kUnlimited;    // what the innermost FormBudget has left
};

FormState& state() {
  thread_local FormState s;
  return s;
}

}  // namespace

std::string stringify(Object& object) {
  FormState& s = state();
  bool outermost = s.printing.empty();
  if (outermost) {
    s.used = 0;
    s.limit = std::min(kMaxFormLength, s.session);
  }
  if (s.used >= s.limit || s.printing.size() >= kMaxFormDepth) return "...";
  if (std::find(s.printing.begin(), s.printing.end(), &object) != s.printing.end()) return "<cycle>";
  s.printing.push_back(&object);
  struct Pop {
    FormState& s;
    bool outermost;
    ~Pop() {
      s.printing.pop_back();
      if (outermost && s.session != kUnlimited) s.session -= std::min(s.used, s.session);
    }
  } pop{s, outermost};
  return object.toString();
}

FormBudget::FormBudget(std::size_t bytes) : saved_(state().session) {
  granted_ = std::min(bytes, saved_);
  state().session = granted_;
}

FormBudget::~FormBudget() {
  FormState& s = state();
  std::size_t spent = granted_ - std::min(s.session, granted_);
  s.session = saved_ == kUnlimited ? kUnlimited : saved_ - std::min(spent, saved_);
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
  if (s.used >= s.limit) {
    out += "...";
    return false;
  }
  std::size_t room = s.limit - s.used;
  if (piece.size() > room) {
    out.append(piece.substr(0, room));
    s.used = s.limit;
    out += "...";
    return false;
  }
  out.append(piece);
  s.used += piece.size();
  return true;
}

bool formFull() {
  const FormState& s = state();
  return !s.printing.empty() && s.used >= s.limit;
}

}  // namespace runtime
