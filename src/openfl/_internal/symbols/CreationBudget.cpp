#include "openfl/_internal/symbols/CreationBudget.h"

#include <algorithm>

#include "lime/system/EndRequest.h"
#include "lime/utils/Log.h"
#include "openfl/_internal/symbols/SWFSymbol.h"
#include "openfl/display/DisplayObject.h"

namespace openfl::_internal::symbols {

namespace {

// The scene's side of the budget, one for the process like the scene's
// objects it counts (DisplayObject::alive): its ceiling, and whether a
// creation cut short by it has warned yet.
struct SceneBudget {
  std::size_t objects = CreationBudget::kMaxSceneObjects;
  bool warned = false;
};

SceneBudget& scene() {
  static SceneBudget s;
  return s;
}

std::string describe(const SWFSymbol& symbol) {
  std::string name = "Symbol " + std::to_string(symbol.id);
  if (!symbol.className.isNull()) name += " \"" + symbol.className.str() + "\"";
  return name;
}

void warn(const std::string& message) { lime::utils::Log::warn(message, "openfl._internal.symbols.SWFSymbol"); }

}  // namespace

CreationBudget::CreationBudget(const SWFSymbol& outermost) : outermost_(describe(outermost)) {
  const std::size_t sceneObjects = scene().objects;
  const std::size_t alive = display::DisplayObject::alive();
  const std::size_t share = alive < sceneObjects ? (sceneObjects - alive) / 2 : 0;
  // The outermost object itself is always made: the scene's clips exist,
  // however little room their content finds.
  allowed_ = std::clamp<std::size_t>(share, 1, kMaxObjects);
  sceneShare_ = share < kMaxObjects;
}

// A scene of many objects takes long to build: an end asked for meanwhile is
// answered at the next object.
bool CreationBudget::take() {
  lime::system::EndRequest::checkpoint();
  if (used_ < allowed_) {
    ++used_;
    return true;
  }
  if (!sceneShare_ && !warned_) {
    warned_ = true;
    warn(outermost_ + " makes more than " + std::to_string(kMaxObjects) +
         " display objects; the rest of it is not built");
  }
  SceneBudget& s = scene();
  if (sceneShare_ && !s.warned) {
    s.warned = true;
    warn(outermost_ + " makes more than " + std::to_string(allowed_) + " display objects, its share of the " +
         std::to_string(s.objects) + " the scene may hold; the rest of it is not built");
  }
  return false;
}

std::size_t CreationBudget::sceneObjects() { return scene().objects; }

void CreationBudget::setSceneObjects(std::size_t objects) {
  scene().objects = objects;
  scene().warned = false;
}

}  // namespace openfl::_internal::symbols
