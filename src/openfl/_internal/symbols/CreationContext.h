#pragma once
// What one creation from symbols shares with the creations nested in it,
// from the outermost SWFSymbol::__createObject to its return: the budget of
// objects it may make (CreationBudget) and the chain of sprites being built,
// which bounds their nesting and refuses a sprite that holds itself.
//
// The outermost creation makes the context and owns it; every creation
// nested in it joins it through a Scope. The nested ones run inside the
// constructors of the clips and buttons being built, which take no
// arguments (a clip is made by class name, through whatever class the
// symbol names), so the context cannot be handed to them as an argument:
// while it is open, a Scope finds it. Nothing of it outlives the outermost
// creation; only the scene's side of the budget is kept for the process.
#include <cstddef>
#include <memory>
#include <vector>

#include "openfl/_internal/symbols/CreationBudget.h"

namespace openfl::_internal::symbols {

class SWFSymbol;
class SpriteSymbol;

class CreationContext {
 public:
  // Sprites nest through the objects of their frames (a button's states are
  // sprites too). A library whose sprite holds itself, directly or through
  // others, or that nests deeper than any drawing needs, would build without
  // end; such an inner sprite is not built.
  static constexpr std::size_t kMaxSpriteNesting = 64;

  // The creation of one symbol, for as long as it runs: it joins the open
  // context, or, outermost, opens one of its own, which closes with it.
  class Scope {
   public:
    explicit Scope(const SWFSymbol& symbol);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    CreationContext& context() const { return *context_; }
    CreationContext* operator->() const { return context_; }

   private:
    std::unique_ptr<CreationContext> owned_;  // the context this scope opened, if it did
    CreationContext* context_;
  };

  // A sprite in the chain, for as long as it builds.
  class SpriteBuild {
   public:
    SpriteBuild(CreationContext& context, const SpriteSymbol& sprite);
    ~SpriteBuild();
    SpriteBuild(const SpriteBuild&) = delete;
    SpriteBuild& operator=(const SpriteBuild&) = delete;

   private:
    CreationContext& context_;
  };

  CreationContext(const CreationContext&) = delete;
  CreationContext& operator=(const CreationContext&) = delete;

  // Takes one object from the outermost creation's budget; false once it is spent.
  bool takeObject() { return budget_.take(); }
  // Whether `sprite` may be built here: it is not being built further out,
  // and the chain is not at its nesting bound.
  bool mayBuild(const SpriteSymbol& sprite) const;

 private:
  explicit CreationContext(const SWFSymbol& outermost) : budget_(outermost) {}

  CreationBudget budget_;
  std::vector<const SpriteSymbol*> spritesBeingBuilt_;
};

}  // namespace openfl::_internal::symbols
