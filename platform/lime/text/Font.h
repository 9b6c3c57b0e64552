#pragma once
// A font file decoded by FreeType: its names, its metrics in font units, and
// the decoded face and file bytes, which the font owns for the text engine.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "lime/app/Future.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

struct FT_FaceRec_;

namespace lime::utils {
class Bytes;
}

namespace lime::text {

class NativeFont;

class Font : public runtime::Object {
 public:
  static void registerClass();
  // The constructor: `name` (when not null) is stored, then the font is decoded
  // from the local asset `__fontID` names, else from the file `__fontPath`
  // names, when either is set. Never raises for a bad file.
  static runtime::Ref<Font> create(const runtime::String& name);
  // The constructor's body on an instance made blank, for subclasses that set
  // __fontPath or name first and then run it without a name.
  void construct(const runtime::String& name);

  // Null for a null path or bytes, or when nothing decodes.
  static runtime::Ref<Font> fromFile(const runtime::String& path);
  static runtime::Ref<Font> fromBytes(const runtime::Ref<utils::Bytes>& bytes);
  // fromFile on a worker thread; the future settles on the main thread in a
  // later MainQueue drain. It fails with "Cannot read file \"" + path + "\": "
  // + the reason, or "Cannot decode font \"" + path + "\"".
  static runtime::Ref<app::Future<runtime::Ref<Font>>> loadFromFile(const runtime::String& path);

  // Where the constructor gets a local asset's bytes for __fontID; the asset
  // layer installs it. Unset, __fontID is not looked up.
  static std::function<runtime::Ref<utils::Bytes>(const runtime::String& id)> localAssetBytes;

  // Makes this font the same font as `other`: its names, path, metrics and the
  // same decoded face (shared, not decoded again).
  void copyFrom(const Font& other);

  bool hasGlyphData() const { return native_ != nullptr; }
  // The decoded face (null without glyph data), shared by every font of the
  // same file bytes. Use it on the main thread only.
  FT_FaceRec_* face() const;
  // The bytes the face was decoded from (empty without glyph data).
  const std::vector<std::uint8_t>& fontData() const;

  runtime::String name;
  // Asset identifier of the font's bytes, when it comes from an asset library.
  runtime::String _fontID;
  // The file the font was read from, as given.
  runtime::String _fontPath;
  // The last component of the path as given.
  runtime::String _fontPathWithoutDirectory;
  // Metrics in font units (see unitsPerEM), from the decoded face.
  std::int32_t ascender = 0;
  std::int32_t descender = 0;
  std::int32_t height = 0;
  std::int32_t numGlyphs = 0;
  std::int32_t underlinePosition = 0;
  std::int32_t underlineThickness = 0;
  std::int32_t unitsPerEM = 0;

 private:
  // Decoding is split from adoption so that the decode can run on a worker
  // thread: decode() touches no runtime object; adopt() runs on the main thread.
  static std::shared_ptr<NativeFont> decode(std::vector<std::uint8_t> bytes);
  void adopt(std::shared_ptr<NativeFont> native);
  void setPath(const runtime::String& path);

  std::shared_ptr<NativeFont> native_;
};

}  // namespace lime::text
