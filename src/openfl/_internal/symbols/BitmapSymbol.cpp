/*
 * Makes display Bitmaps from bitmap symbols. _createObject first charges the creation's budget. It
 * then fetches the image through imageOf from the library that the SWFLite gives, and wraps it in
 * BitmapData. registerClass maps the decoded field names onto the members.
 */
#include "openfl/_internal/symbols/BitmapSymbol.h"

#include "lime/graphics/Image.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/swf/SWFLiteLibrary.h"
#include "openfl/_internal/symbols/CreationContext.h"
#include "openfl/display/Bitmap.h"
#include "openfl/display/BitmapData.h"
#include "runtime/ClassBuilder.h"

namespace openfl::_internal::symbols {

using runtime::Ref;

Ref<BitmapSymbol> BitmapSymbol::create() { return runtime::make<BitmapSymbol>(); }

Ref<lime::graphics::Image> BitmapSymbol::imageOf(const Ref<swf::SWFLite>& swf, const runtime::String& path) {
  // A null swf, or a swf without a library, yields null instead of failing.
  auto library = swf ? swf->get_library() : nullptr;
  return library ? library->getImage(path) : nullptr;
}

Ref<display::DisplayObject> BitmapSymbol::_createObject(const Ref<swf::SWFLite>& swf) {
  CreationContext::Scope creation(*this);
  if (!creation->takeObject()) return nullptr;
  auto data = display::BitmapData::fromImage(imageOf(swf, path));
  // Only an explicit Bool false turns smoothing off; null or any non-Bool value keeps it on.
  bool smoothing = !(smooth.isBool() && !smooth.boolValue());
  return display::Bitmap::create(data, display::PixelSnapping::AUTO, smoothing);
}

void BitmapSymbol::registerClass() {
  runtime::ClassBuilder<BitmapSymbol>("openfl._internal.symbols.BitmapSymbol")
      .base<SWFSymbol>()
      .constructor(&BitmapSymbol::create)
      .field("alpha", &BitmapSymbol::alpha)
      .field("path", &BitmapSymbol::path)
      .field("smooth", &BitmapSymbol::smooth);
}

}  // namespace openfl::_internal::symbols
