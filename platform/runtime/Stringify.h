#pragma once
// Cycle-safe string forms of objects: a container met again while it is being
// printed reads "<cycle>" instead of recursing forever. The form of one value is
// also bounded in size, so that graphs sharing containers many times over (or
// holding one long string many times) cannot make it grow without limit.
#include <cstddef>
#include <string>
#include <string_view>

namespace runtime {

class Object;

// Bytes a string form may gather (counting what nested forms gather too)
// before it is cut off with "...".
inline constexpr std::size_t kMaxFormLength = std::size_t{16} << 20;

// The object's toString(), or "<cycle>" when it is already being printed.
std::string stringify(Object& object);

// For toString() implementations that join parts: appends `piece` within the
// budget of the string form being built. Returns false once the budget is spent
// (the piece was cut and "..." appended); the caller then stops adding parts.
bool appendToForm(std::string& out, std::string_view piece);
// True when the string form being built has spent its budget.
bool formFull();

}  // namespace runtime
