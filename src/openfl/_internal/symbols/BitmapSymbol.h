#pragma once
// openfl._internal.symbols.BitmapSymbol: a bitmap over an image of the
// library, with an optional separate alpha-mask image that the library merges.
#include "openfl/_internal/symbols/SWFSymbol.h"

namespace lime::graphics {
class Image;
}

namespace openfl::_internal::symbols {

class BitmapSymbol : public SWFSymbol {
 public:
  static runtime::Ref<BitmapSymbol> create();
  static void registerClass();

  // A new Bitmap over the library's image of `path` (without bitmap data when
  // the library has none), pixel snapping "auto", smoothed unless `smooth` is false.
  runtime::Ref<display::DisplayObject> _createObject(const runtime::Ref<swf::SWFLite>& swf) override;

  // The library's image under `path`, or null when the library has none.
  static runtime::Ref<lime::graphics::Image> imageOf(const runtime::Ref<swf::SWFLite>& swf,
                                                     const runtime::String& path);

  runtime::String alpha;  // path of the alpha-mask image, or null
  runtime::String path;
  runtime::Value smooth;  // Bool or null
};

}  // namespace openfl::_internal::symbols
