#pragma once
// The program's font, one class per pair of font base class and file path.
// Each instance reads its file by the path as given, relative to the working
// directory, when it is constructed.
#include "lime/text/Font.h"
#include "openfl/text/Font.h"

template <class Base, const char* Path>
class FontAsset : public Base {
 public:
  // The constructor: the path and the name are set, then the font's own
  // constructor runs without a name, so the name stays "k8x12L".
  static runtime::Ref<FontAsset> create() {
    auto font = runtime::make<FontAsset>();
    font->_fontPath = Path;
    font->name = "k8x12L";
    font->construct(runtime::String());
    return font;
  }
};

inline constexpr char kAssetsPathFontFile[] = "AssetsPath/font/k8x12L.ttf";
inline constexpr char kFontFile[] = "font/k8x12L.ttf";

// The two display fonts are registered at start-up; the two application fonts
// are made only by name, by a library asked for a font asset that names them.
using AssetOpenflAssetspathFontK8x12lTtf = FontAsset<openfl::text::Font, kAssetsPathFontFile>;
using AssetOpenflFontK8x12lTtf = FontAsset<openfl::text::Font, kFontFile>;
using AssetAssetspathFontK8x12lTtf = FontAsset<lime::text::Font, kAssetsPathFontFile>;
using AssetFontK8x12lTtf = FontAsset<lime::text::Font, kFontFile>;

void registerFontAssets();
