#pragma once
// The fonts the text engine can draw with: a private fontconfig configuration
// holding the system's fonts (as fallback) plus the program's own font files,
// each registered under the family name the program knows it by, and the Pango
// font map built on it. One per process, main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "openfl/_internal/text/PangoHandles.h"
#include "runtime/CHandle.h"

#include <fontconfig/fontconfig.h>

namespace openfl::_internal::text {

struct RegisteredFont {
  std::string family;      // the name it was registered under
  std::string path;        // absolute path of its file
  std::string fileFamily;  // the file's own first family name
  // A font drawn from squares, which must not be smoothed; `pixelSize` is the
  // size of its squares' grid, its design size in pixels (0 when unknown).
  bool pixel = false;
  int pixelSize = 0;
};

class FontConfig {
 public:
  static FontConfig& instance();
  FontConfig(const FontConfig&) = delete;
  FontConfig& operator=(const FontConfig&) = delete;

  // Makes the font file at `path` available under `family` (as well as under
  // its own family names). False when the file is missing or is no font.
  bool registerFile(const std::string& path, const std::string& family);
  // The same for a font held in memory (a font decoded from an asset's bytes):
  // fontconfig and cairo read fonts by path, so the bytes go to a private
  // temporary file that lives until the process ends or the next reset().
  bool registerData(const std::vector<std::uint8_t>& data, const std::string& family);
  // The font registered under `family`, or null (system fonts are not listed).
  const RegisteredFont* find(std::string_view family) const;

  PangoFontMap* fontMap();
  // Changes with every registration: layouts made before it may have fallen back.
  std::uint32_t serial() const { return serial_; }

  // Starts over with no program fonts; `systemFonts` false leaves only the
  // program's files (deterministic fallback in tests).
  void reset(bool systemFonts = true);

  // The file's first family name, or "" when it is no font.
  static std::string familyOfFile(const std::string& path);

 private:
  FontConfig();
  ~FontConfig();
  void release();
  void ensure();

  bool systemFonts_ = true;
  runtime::CHandle<FcConfig, FcConfigDestroy> config_;
  GObjectPtr<PangoFontMap> fontMap_;
  std::map<std::string, RegisteredFont, std::less<>> fonts_;
  std::uint32_t serial_ = 1;
  std::string dataDirectory_;
  std::vector<std::string> dataFiles_;
};

}  // namespace openfl::_internal::text
