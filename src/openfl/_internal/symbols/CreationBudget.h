#pragma once
// The number of display objects that one creation from a symbol may make,
// nested objects included. Symbols multiply through nesting: a sprite that
// places the one before it twice, forty levels deep, is a few kilobytes of
// library and 2^40 objects. The nesting bound and the cycle check cannot see
// that, so every creation counts against the budget of the outermost creation
// it belongs to; past it, creations yield null (as for a cycle), the frame's
// build skips them and the rest of the scene builds.
#include <cstddef>

namespace openfl::_internal::symbols {

class SWFSymbol;

class CreationBudget {
 public:
  // Far above any real scene (a mascot scene holds hundreds), low enough that
  // one creation stays within a few hundred megabytes.
  static constexpr std::size_t kMaxObjects = 100000;

  // Opens a creation of `symbol`; an outermost one starts a fresh budget.
  explicit CreationBudget(const SWFSymbol& symbol);
  ~CreationBudget();
  CreationBudget(const CreationBudget&) = delete;
  CreationBudget& operator=(const CreationBudget&) = delete;

  // Takes one object from the budget of the outermost creation. False once
  // it is spent; the first refusal warns, naming the outermost symbol.
  bool take();
};

}  // namespace openfl::_internal::symbols
