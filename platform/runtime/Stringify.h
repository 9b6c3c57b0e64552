#pragma once
// Cycle-safe string forms of objects: a container met again while it is being
// printed reads "<cycle>" instead of recursing forever. The form of one value is
// also bounded in depth and in size, so that long chains cannot run the stack
// out and graphs sharing containers many times over (or holding one long
// string many times) cannot make it grow without limit.
#include <cstddef>
#include <string>
#include <string_view>

namespace runtime {

class Object;

// Bytes a string form may gather (counting what nested forms gather too)
// before it is cut off with "...".
inline constexpr std::size_t kMaxFormLength = std::size_t{16} << 20;

// Objects nested deeper than this inside one string form read "...".
inline constexpr std::size_t kMaxFormDepth = 1024;

// The object's toString(), or "<cycle>" when it is already being printed.
std::string stringify(Object& object);

// For toString() implementations that join parts: appends `piece` within the
// budget of the string form being built. Returns false once the budget is spent
// (the piece was cut and "..." appended); the caller then stops adding parts.
bool appendToForm(std::string& out, std::string_view piece);
// True when the string form being built has spent its budget.
bool formFull();

// Bounds the work of every string form taken on this thread while it lives:
// once `bytes` are spent, forms are cut to "...". A reader of untrusted text
// holds one, since the text can ask for the form of one large object again and
// again (as a key, a name or a String field).
class FormBudget {
 public:
  explicit FormBudget(std::size_t bytes);
  ~FormBudget();
  FormBudget(const FormBudget&) = delete;
  FormBudget& operator=(const FormBudget&) = delete;

 private:
  std::size_t saved_;
  std::size_t granted_;
};

}  // namespace runtime
