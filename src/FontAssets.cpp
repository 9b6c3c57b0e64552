/*
 * Registers the four font asset classes by name. Each class gets its font base class, and its
 * static create serves as the constructor.
 */
#include "FontAssets.h"

#include "runtime/ClassBuilder.h"

namespace {

template <class T, class Base>
void declare(const char* name) {
  // The template keyword is needed because ClassBuilder<T> depends on T, and base must be named as
  // a member template.
  runtime::ClassBuilder<T>(name).template base<Base>().constructor(&T::create);
}

}  // namespace

void registerFontAssets() {
  declare<AssetOpenflAssetspathFontK8x12lTtf, openfl::text::Font>(
      "__ASSET__OPENFL__assetspath_font_k8x12l_ttf");
  declare<AssetOpenflFontK8x12lTtf, openfl::text::Font>("__ASSET__OPENFL__font_k8x12l_ttf");
  declare<AssetAssetspathFontK8x12lTtf, lime::text::Font>("__ASSET__assetspath_font_k8x12l_ttf");
  declare<AssetFontK8x12lTtf, lime::text::Font>("__ASSET__font_k8x12l_ttf");
}
