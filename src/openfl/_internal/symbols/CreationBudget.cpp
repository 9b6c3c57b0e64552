#include "openfl/_internal/symbols/CreationBudget.h"

#include <algorithm>
#include <string>

#include "lime/system/EndRequest.h"
#include "lime/utils/Log.h"
#include "openfl/_internal/symbols/SWFSymbol.h"
#include "openfl/display/DisplayObject.h"

namespace openfl::_internal::symbols {

namespace {

// Creation runs on the main thread only; one outermost creation at a time.
struct BudgetState {
  std::size_t openCreations = 0;
  std::size_t used = 0;
  std::size_t allowed = 0;      // this creation's budget: its own, or its share of the scene's
  bool sceneShare = false;      // the scene's room set `allowed`
  bool warned = false;
  bool warnedScene = false;
  std::size_t sceneObjects = CreationBudget::kMaxSceneObjects;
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

void warn(const std::string& message) { lime::utils::Log::warn(message, "openfl._internal.symbols.SWFSymbol"); }

}  // namespace

CreationBudget::CreationBudget(const SWFSymbol& symbol) {
  BudgetState& s = state();
  if (s.openCreations++ == 0) {
    const std::size_t alive = display::DisplayObject::alive();
    const std::size_t share = alive < s.sceneObjects ? (s.sceneObjects - alive) / 2 : 0;
    s.used = 0;
    // The outermost object itself is always made: the scene's clips exist,
    // however little room their content finds.
    s.allowed = std::clamp<std::size_t>(share, 1, kMaxObjects);
    s.sceneShare = share < kMaxObjects;
    s.warned = false;
    s.outermost = describe(symbol);
    commands_.emplace();
  }
}

CreationBudget::~CreationBudget() { --state().openCreations; }

// A scene of many objects takes long to build: an end asked for meanwhile is
// answered at the next object.
bool CreationBudget::take() {
  lime::system::EndRequest::checkpoint();
  BudgetState& s = state();
  if (s.used < s.allowed) {
    ++s.used;
    return true;
  }
  if (!s.sceneShare && !s.warned) {
    s.warned = true;
    warn(s.outermost + " makes more than " + std::to_string(kMaxObjects) +
         " display objects; the rest of it is not built");
  }
  if (s.sceneShare && !s.warnedScene) {
    s.warnedScene = true;
    warn(s.outermost + " makes more than " + std::to_string(s.allowed) + " display objects, its share of the " +
         std::to_string(s.sceneObjects) + " the scene may hold; the rest of it is not built");
  }
  return false;
}

std::size_t CreationBudget::sceneObjects() { return state().sceneObjects; }

void CreationBudget::setSceneObjects(std::size_t objects) {
  state().sceneObjects = objects;
  state().warnedScene = false;
}

}  // namespace openfl::_internal::symbols
