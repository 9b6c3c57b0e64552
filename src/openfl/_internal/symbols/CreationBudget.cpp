#include "openfl/_internal/symbols/CreationBudget.h"

#include <string>

#include "lime/system/EndRequest.h"
#include "lime/utils/Log.h"
#include "openfl/_internal/symbols/SWFSymbol.h"

namespace openfl::_internal::symbols {

namespace {

// Creation runs on the main thread only; one outermost creation at a time.
struct BudgetState {
  std::size_t openCreations = 0;
  std::size_t used = 0;
  bool warned = false;
  std::string outermost;  // how the warning names the outermost symbol
};

BudgetState& state() {
  static BudgetState s;
  return s;
}

std::string describe(const SWFSymbol& symbol) {
  std::string name = "Symbol " + std::to_string(symbol.id);
  if (!symbol.className.isNull()) name += " \"" + symbol.className.str() + "\"";
  return name;
}

}  // namespace

CreationBudget::CreationBudget(const SWFSymbol& symbol) {
  BudgetState& s = state();
  if (s.openCreations++ == 0) {
    s.used = 0;
    s.warned = false;
    s.outermost = describe(symbol);
  }
}

CreationBudget::~CreationBudget() { --state().openCreations; }

// A scene of many objects takes long to build: an end asked for meanwhile is
// answered at the next object.
bool CreationBudget::take() {
  lime::system::EndRequest::checkpoint();
  BudgetState& s = state();
  if (s.used < kMaxObjects) {
    ++s.used;
    return true;
  }
  if (!s.warned) {
    s.warned = true;
    lime::utils::Log::warn(s.outermost + " makes more than " + std::to_string(kMaxObjects) +
                               " display objects; the rest of it is not built",
                           "openfl._internal.symbols.SWFSymbol");
  }
  return false;
}

}  // namespace openfl::_internal::symbols
