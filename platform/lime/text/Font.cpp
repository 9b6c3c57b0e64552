#include "lime/text/Font.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "lime/_internal/FileData.h"
#include "lime/text/FreeTypeHandles.h"
#include "lime/utils/Bytes.h"
#include "runtime/CHandle.h"
#include "runtime/ClassBuilder.h"

namespace lime::text {

using runtime::Ref;
using runtime::String;

// One FreeType library per face: faces are decoded on worker threads, and a
// library must not be used by two threads at once. The face reads its glyphs
// from `bytes` for as long as it lives, so both stay together.
class NativeFont {
 public:
  std::vector<std::uint8_t> bytes;
  FreeTypeLibrary library;
  FreeTypeFace face;
};

std::function<Ref<utils::Bytes>(const String& id)> Font::localAssetBytes;

namespace {

std::uint32_t readU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// FreeType opens a TrueType or OpenType file whose last tables are cut off and
// fails later, glyph by glyph. A file whose table directory points past its
// end is truncated: it is refused as a whole. Other formats (collections,
// Type 1, ...) are left to FreeType.
bool tablesInsideFile(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 12) return true;
  std::uint32_t version = readU32(bytes.data());
  if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565 /* true */) return true;
  std::size_t tables = std::size_t{bytes[4]} << 8 | bytes[5];
  if (12 + 16 * tables > bytes.size()) return false;
  for (std::size_t i = 0; i < tables; ++i) {
    const std::uint8_t* record = bytes.data() + 12 + 16 * i;
    std::uint64_t end = std::uint64_t{readU32(record + 8)} + readU32(record + 12);
    if (end > bytes.size()) return false;
  }
  return true;
}

std::shared_ptr<NativeFont> decodeAnew(std::vector<std::uint8_t> bytes) {
  auto native = std::make_shared<NativeFont>();
  native->bytes = std::move(bytes);
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  native->library.reset(library);
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, native->bytes.data(), static_cast<FT_Long>(native->bytes.size()), 0, &face) != 0) {
    return nullptr;
  }
  native->face.reset(face);
  return native;
}

// A face keeps its whole file in memory, and a program often reads one font
// file under two paths: fonts of the same bytes share one decoded face.
// Decodes run on worker threads, hence the lock.
std::mutex decodedMutex;
std::vector<std::weak_ptr<NativeFont>> decodedFonts;

std::shared_ptr<NativeFont> decodedAlready(const std::vector<std::uint8_t>& bytes) {
  std::erase_if(decodedFonts, [](const std::weak_ptr<NativeFont>& w) { return w.expired(); });
  for (const auto& weak : decodedFonts) {
    if (auto native = weak.lock(); native && native->bytes == bytes) return native;
  }
  return nullptr;
}

// The decoded face whose bytes a file holds, compared a chunk at a time:
// a second copy of a large font file is never held whole, only read once.
std::shared_ptr<NativeFont> decodedFileAlready(const std::string& path) {
  if (_internal::checkFile(path, _internal::FileKind::Font) != _internal::ReadStatus::Ok) return nullptr;
  runtime::CHandle<std::FILE, ::fclose> file(std::fopen(path.c_str(), "rb"));
  struct stat info {};
  if (!file || ::fstat(::fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  const auto size = static_cast<std::size_t>(info.st_size);
  std::lock_guard lock(decodedMutex);
  std::erase_if(decodedFonts, [](const std::weak_ptr<NativeFont>& w) { return w.expired(); });
  for (const auto& weak : decodedFonts) {
    auto native = weak.lock();
    if (!native || native->bytes.size() != size) continue;
    std::rewind(file.get());
    std::uint8_t chunk[65536];
    std::size_t offset = 0;
    bool same = true;
    while (same && offset < size) {
      const std::size_t n = std::fread(chunk, 1, std::min(sizeof chunk, size - offset), file.get());
      same = n > 0 && std::memcmp(chunk, native->bytes.data() + offset, n) == 0;
      offset += n;
    }
    if (same) return native;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<NativeFont> Font::decode(std::vector<std::uint8_t> bytes) {
  if (bytes.empty() || !tablesInsideFile(bytes)) return nullptr;
  std::lock_guard lock(decodedMutex);
  if (auto shared = decodedAlready(bytes)) return shared;
  auto native = decodeAnew(std::move(bytes));
  if (native) decodedFonts.push_back(native);
  return native;
}

void Font::adopt(std::shared_ptr<NativeFont> native) {
  native_ = std::move(native);
  if (!native_) return;
  FT_Face face = native_->face.get();
  if (name.isNull() && face->family_name) name = String(face->family_name);
  ascender = face->ascender;
  descender = face->descender;
  height = face->height;
  numGlyphs = static_cast<std::int32_t>(face->num_glyphs);
  underlinePosition = face->underline_position;
  underlineThickness = face->underline_thickness;
  unitsPerEM = face->units_per_EM;
}

// The path is kept as given: a relative path is read from the working
// directory, and the text engine resolves it again when the font is registered.
void Font::setPath(const String& path) {
  _fontPath = path;
  const std::string& p = path.str();
  std::size_t slash = p.find_last_of("/\\");
  _fontPathWithoutDirectory = slash == std::string::npos ? path : String(p.substr(slash + 1));
}

Ref<Font> Font::create(const String& name) {
  auto font = runtime::make<Font>();
  font->construct(name);
  return font;
}

void Font::construct(const String& fontName) {
  if (!fontName.isNull()) name = fontName;
  if (!_fontID.isNull() && localAssetBytes) {
    if (auto bytes = localAssetBytes(_fontID)) {
      adopt(decode(bytes->data));
      return;
    }
  }
  if (!_fontPath.isNull()) {
    String path = _fontPath;
    setPath(path);
    if (auto shared = decodedFileAlready(path.str())) {
      adopt(std::move(shared));
      return;
    }
    std::vector<std::uint8_t> data;
    if (_internal::readFile(path.str(), _internal::FileKind::Font, data) == _internal::ReadStatus::Ok) {
      adopt(decode(std::move(data)));
    }
  }
}

Ref<Font> Font::fromFile(const String& path) {
  if (path.isNull()) return nullptr;
  auto font = runtime::make<Font>();
  font->_fontPath = path;
  font->construct(String());
  return font->hasGlyphData() ? font : nullptr;
}

Ref<Font> Font::fromBytes(const Ref<utils::Bytes>& bytes) {
  if (!bytes) return nullptr;
  auto font = runtime::make<Font>();
  font->adopt(decode(bytes->data));
  return font->hasGlyphData() ? font : nullptr;
}

// The font is made on the worker: a new object no other thread knows until
// the future hands it over, and nothing shared is read (no __fontID lookup).
Ref<app::Future<Ref<Font>>> Font::loadFromFile(const String& path) {
  return app::Future<Ref<Font>>::create(
      [path]() -> Ref<Font> {
        auto native = path.isNull() ? nullptr : decodedFileAlready(path.str());
        if (!native) {
          std::vector<std::uint8_t> data;
          std::string reason = "No path given";
          if (path.isNull() ||
              _internal::readFile(path.str(), _internal::FileKind::Font, data, &reason) != _internal::ReadStatus::Ok) {
            runtime::throwValue(runtime::Value("Cannot read file \"" + path.text() + "\": " + reason));
          }
          native = decode(std::move(data));
        }
        if (!native) runtime::throwValue(runtime::Value("Cannot decode font \"" + path.text() + "\""));
        auto font = runtime::make<Font>();
        font->setPath(path);
        font->adopt(std::move(native));
        return font;
      },
      true);
}

void Font::copyFrom(const Font& other) {
  name = other.name;
  _fontID = other._fontID;
  _fontPath = other._fontPath;
  _fontPathWithoutDirectory = other._fontPathWithoutDirectory;
  ascender = other.ascender;
  descender = other.descender;
  height = other.height;
  numGlyphs = other.numGlyphs;
  underlinePosition = other.underlinePosition;
  underlineThickness = other.underlineThickness;
  unitsPerEM = other.unitsPerEM;
  native_ = other.native_;
}

FT_FaceRec_* Font::face() const { return native_ ? native_->face.get() : nullptr; }

const std::vector<std::uint8_t>& Font::fontData() const {
  static const std::vector<std::uint8_t> kNone;
  return native_ ? native_->bytes : kNone;
}

void Font::registerClass() {
  runtime::ClassBuilder<Font>("lime.text.Font")
      .constructor(&Font::create)
      .field("name", &Font::name)
      .field("__fontID", &Font::_fontID)
      .field("__fontPath", &Font::_fontPath)
      .field("__fontPathWithoutDirectory", &Font::_fontPathWithoutDirectory)
      .field("ascender", &Font::ascender)
      .field("descender", &Font::descender)
      .field("height", &Font::height)
      .field("numGlyphs", &Font::numGlyphs)
      .field("underlinePosition", &Font::underlinePosition)
      .field("underlineThickness", &Font::underlineThickness)
      .field("unitsPerEM", &Font::unitsPerEM)
      .staticMethod("fromFile", &Font::fromFile)
      .staticMethod("fromBytes", &Font::fromBytes)
      .staticMethod("loadFromFile", &Font::loadFromFile);
}

}  // namespace lime::text
