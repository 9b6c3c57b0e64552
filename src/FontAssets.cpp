#include "FontAssets.h"

#include "runtime/ClassBuilder.h"

namespace {

template <class T, class Base>
void declare(const char* name) {
  runtime::ClassBuilder<T>(name).template base<Base>().constructor(&T::create);
}

}  // namespace

void registerFontAssets() {
  declare<__ASSET__OPENFL__assetspath_font_k8x12l_ttf, openfl::text::Font>(
      "__ASSET__OPENFL__assetspath_font_k8x12l_ttf");
  declare<__ASSET__OPENFL__font_k8x12l_ttf, openfl::text::Font>("__ASSET__OPENFL__font_k8x12l_ttf");
  declare<__ASSET__assetspath_font_k8x12l_ttf, lime::text::Font>("__ASSET__assetspath_font_k8x12l_ttf");
  declare<__ASSET__font_k8x12l_ttf, lime::text::Font>("__ASSET__font_k8x12l_ttf");
}
