/*
 * Writes the demo asset pack to disk. The mascot's symbol library is drawn with the font's
 * outlines and serialized to text, its three bitmaps are encoded as PNG, and the XML text asset
 * and two copies of the font are written beside them. Each file is recorded in one of two asset
 * manifests, "zelvic" and "default". Every write goes through writeFile, which creates missing
 * directories and raises a runtime value when a write fails, so one failed file stops writePack.
 * Each manifest entry carries the byte count that was actually written.
 */
#include "Pack.h"

#include <fstream>
#include <vector>

#include "Objects.h"
#include "Outlines.h"
#include "Pictures.h"
#include "Scene.h"
#include "TextAsset.h"
#include "lime/utils/AssetManifest.h"
#include "lime/utils/Bytes.h"
#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Ref.h"
#include "runtime/Serializer.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace demopack {

namespace fs = std::filesystem;
using runtime::Value;

namespace {

// Parent directories are created first, so callers can pass any nested path under the root.
// Failure is detected only after the write, through the stream's state, and is raised with the
// path in the message.
void writeFile(const fs::path& path, const void* data, std::size_t size) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) runtime::throwValue(Value("Cannot write " + path.string()));
}

void writeText(const fs::path& path, const std::string& text) { writeFile(path, text.data(), text.size()); }

// The encoded byte count is returned so that the manifest's size field holds the PNG file's length
// rather than anything about the pixels. A null encode result raises before any file is created.
std::size_t writePng(const fs::path& path, const runtime::Ref<lime::graphics::Image>& image) {
  auto bytes = image->encodePNG();
  if (!bytes) runtime::throwValue(Value("Cannot encode " + path.string()));
  writeFile(path, bytes->data.data(), bytes->data.size());
  return bytes->data.size();
}

// One entry of a manifest's asset list.
Value asset(const std::string& id, const char* type, std::size_t size, const std::string& path) {
  auto entry = runtime::make<runtime::Anon>();
  entry->setField("id", Value(id));
  entry->setField("type", Value(type));
  entry->setField("size", Value(static_cast<std::int32_t>(size)));
  entry->setField("path", Value(path));
  entry->setField("preload", Value(true));
  return Value(entry);
}

void writeManifest(const fs::path& path, const std::string& name, const std::string& libraryType,
                   const std::vector<std::string>& libraryArgs, std::vector<Value> assets) {
  auto manifest = lime::utils::AssetManifest::create();
  manifest->name = runtime::String(name);
  // An empty type leaves the manifest's own default in place; the "default" manifest passes "" for
  // this.
  if (!libraryType.empty()) manifest->libraryType = runtime::String(libraryType);
  for (const std::string& arg : libraryArgs) manifest->libraryArgs->push(Value(arg));
  manifest->assets = array(std::move(assets));
  writeText(path, manifest->serialize().str());
}

void copyFont(const std::string& fontFile, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy_file(fontFile, to, fs::copy_options::overwrite_existing);
}

}  // namespace

// writePack writes this string as is and uses its length as the asset size.
std::string symbolLibraryText(const std::string& fontFile) {
  Outlines font(fontFile, kTextSize);
  return runtime::Serializer::run(buildMascotLibrary(font));
}

void writePack(const fs::path& root, const std::string& fontFile) {
  // The symbol library and its bitmaps.
  const std::string library = symbolLibraryText(fontFile);
  writeText(root / LibraryFiles::text, library);
  // The library text is listed under an id equal to its own path.
  std::vector<Value> zelvicAssets{asset(LibraryFiles::text, "TEXT", library.size(), LibraryFiles::text)};
  for (const auto& [path, image] : {std::pair{LibraryFiles::shell, shellPicture()},
                                    std::pair{LibraryFiles::shellAlpha, shellMask()},
                                    std::pair{LibraryFiles::paper, paperTile()}}) {
    zelvicAssets.push_back(asset(path, "IMAGE", writePng(root / path, image), path));
  }
  // The SWFLite library type and its single argument, the library text's path, tell the loader
  // which file to parse as the symbol library.
  writeManifest(root / PackPaths::zelvicManifest, "zelvic", "openfl._internal.swf.SWFLiteLibrary", {LibraryFiles::text},
                std::move(zelvicAssets));

  // The text and the font of the library "default".
  const std::string text = zelvicText();
  writeText(root / PackPaths::text, text);
  copyFont(fontFile, root / PackPaths::font);
  // The same font goes to two paths, but only the first gets a manifest entry below.
  copyFont(fontFile, root / PackPaths::assetsPathFont);
  // The size is taken from the source file; the copies are byte-for-byte equal to it, because
  // copy_file overwrote any file already at their paths.
  Value font = asset(PackPaths::font, "FONT", fs::file_size(fontFile), PackPaths::font);
  font.objectValue()->setField("className", Value(PackPaths::fontClass));
  writeManifest(root / PackPaths::defaultManifest, "default", "", {},
                {asset(PackPaths::textId, "TEXT", text.size(), PackPaths::text), font});
}

}  // namespace demopack
