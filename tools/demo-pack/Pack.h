#pragma once
// The demo asset pack: everything the mascot reads, laid out under one asset
// root (the program's directory), plus the font under the working directory
// the program is started from.
#include <filesystem>
#include <string>

namespace demopack {

struct PackPaths {
  static constexpr const char* defaultManifest = "manifest/default.json";
  static constexpr const char* zelvicManifest = "lib/zelvic.json";
  static constexpr const char* text = "data/ZelvicText.xml";
  static constexpr const char* textId = "ZelvicText";
  static constexpr const char* font = "font/k8x12L.ttf";
  static constexpr const char* assetsPathFont = "AssetsPath/font/k8x12L.ttf";
  // The font asset class that reads "font/k8x12L.ttf".
  static constexpr const char* fontClass = "__ASSET__font_k8x12l_ttf";
};

// The symbol library text, drawn with the outlines of `fontFile`.
std::string symbolLibraryText(const std::string& fontFile);

// Writes the whole pack under `root`; raises on a file that cannot be written.
void writePack(const std::filesystem::path& root, const std::string& fontFile);

}  // namespace demopack
