#pragma once
// The asset type names a manifest's entries carry, as the registry, the
// libraries and the caches compare them.

namespace lime::utils {

struct AssetType {
  static constexpr const char* BINARY = "BINARY";
  static constexpr const char* FONT = "FONT";
  static constexpr const char* IMAGE = "IMAGE";
  static constexpr const char* MOVIE_CLIP = "MOVIE_CLIP";
  static constexpr const char* MUSIC = "MUSIC";
  static constexpr const char* SOUND = "SOUND";
  static constexpr const char* TEMPLATE = "TEMPLATE";
  static constexpr const char* TEXT = "TEXT";
};

}  // namespace lime::utils
