#include "openfl/_internal/symbols/SpriteSymbol.h"

#include "openfl/_internal/symbols/CreationContext.h"
#include "openfl/_internal/symbols/HandOver.h"
#include "openfl/display/MovieClip.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflection.h"

namespace openfl::_internal::symbols {

using runtime::Ref;

Ref<SpriteSymbol> SpriteSymbol::create() {
  auto s = runtime::make<SpriteSymbol>();
  s->frames = runtime::make<runtime::Array>();
  return s;
}

// A sprite that is already being built further out, one nested too deep, or
// one past the creation's budget yields null, which the frame's build skips
// like a missing symbol.
//
// A named class (or base class) that makes no movie clip yields null too,
// where a button symbol falls back to a plain button. A sprite's class is
// what program code asks the library for by name (SWFLite::createMovieClip),
// and a plain clip in its place would pass for an instance of a class it is
// not; the frame's build skips the null like any other. Nothing asks for a
// button by its class (SWFLite::createButton makes none), and a button's
// states come from its symbol whatever the class.
Ref<display::DisplayObject> SpriteSymbol::_createObject(const Ref<swf::SWFLite>& swf) {
  using display::MovieClip;
  CreationContext::Scope creation(*this);
  if (!creation->mayBuild(*this) || !creation->takeObject()) return nullptr;
  CreationContext::SpriteBuild building(creation.context(), *this);
  HandOver handOver(MovieClip::_initSWF, MovieClip::_initSymbol, swf, self<SpriteSymbol>());
  const runtime::ClassInfo* cls = className.isNull() ? nullptr : runtime::registry().findClass(className.view());
  if (!cls && !baseClassName.isNull()) cls = runtime::registry().findClass(baseClassName.view());
  if (!cls) return MovieClip::create();
  return std::dynamic_pointer_cast<MovieClip>(cls->construct({}));
}

void SpriteSymbol::registerClass() {
  runtime::ClassBuilder<SpriteSymbol>("openfl._internal.symbols.SpriteSymbol")
      .base<SWFSymbol>()
      .constructor(&SpriteSymbol::create)
      .field("baseClassName", &SpriteSymbol::baseClassName)
      .field("frames", &SpriteSymbol::frames);
}

}  // namespace openfl::_internal::symbols
