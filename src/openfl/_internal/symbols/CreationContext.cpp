#include "openfl/_internal/symbols/CreationContext.h"

#include <algorithm>

namespace openfl::_internal::symbols {

namespace {

// The context of the creation in progress: creation runs on the main thread
// only, one outermost creation at a time.
CreationContext*& openContext() {
  static CreationContext* open = nullptr;
  return open;
}

}  // namespace

CreationContext::Scope::Scope(const SWFSymbol& symbol) : context_(openContext()) {
  if (context_) return;
  owned_.reset(new CreationContext(symbol));
  context_ = owned_.get();
  openContext() = context_;
}

CreationContext::Scope::~Scope() {
  if (owned_) openContext() = nullptr;
}

CreationContext::SpriteBuild::SpriteBuild(CreationContext& context, const SpriteSymbol& sprite) : context_(context) {
  context_.spritesBeingBuilt_.push_back(&sprite);
}

CreationContext::SpriteBuild::~SpriteBuild() { context_.spritesBeingBuilt_.pop_back(); }

bool CreationContext::mayBuild(const SpriteSymbol& sprite) const {
  const auto& chain = spritesBeingBuilt_;
  return chain.size() < kMaxSpriteNesting && std::find(chain.begin(), chain.end(), &sprite) == chain.end();
}

}  // namespace openfl::_internal::symbols
