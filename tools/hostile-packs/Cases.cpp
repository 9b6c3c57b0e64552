/*
 * Defines a list of named cases, each of which rewrites one or more files of a pack already
 * written by demo-pack so the program can be run on oversized, non-finite, cyclic or unreadable
 * input. Library cases load the serialized symbol library into Library, add symbols under ids
 * above the largest existing one, and move the "ZelvicImage" linkage name to the new root with
 * makePicture before saving. Other cases edit the text asset or a manifest as plain text, or
 * replace a file with an empty, sparse, truncated, FIFO, symlink-loop or generated PNG file.
 * cases() hands out the list as name, description and function.
 */
#include "Cases.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "Objects.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace hostile {

namespace fs = std::filesystem;
using demopack::array;
using demopack::enumValue;
using demopack::instance;
using runtime::Ref;
using runtime::Value;

namespace {

// These paths repeat PackPaths and LibraryFiles of the demo pack; the cases find nothing to edit
// unless both agree.
constexpr const char* kLibrary = "lib/zelvic/zelvic.dat";
constexpr const char* kText = "data/ZelvicText.xml";
constexpr const char* kFont = "font/k8x12L.ttf";
constexpr const char* kAssetsPathFont = "AssetsPath/font/k8x12L.ttf";
constexpr const char* kImage = "lib/zelvic/shell.png";
constexpr const char* kManifest = "manifest/default.json";
// The symbol the scene places first and whose place the crafted symbols take.
constexpr const char* kPicture = "ZelvicImage";
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The whole file is read into memory; a file that cannot be opened raises a runtime value naming
// it.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) runtime::throwValue(Value("Cannot read " + path.string()));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Unlike Pack's writeFile, no directories are created, so the parent must already exist, as it
// does in a written pack.
void writeAll(const fs::path& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (!out) runtime::throwValue(Value("Cannot write " + path.string()));
}

// ------------------------------------------------------------ the library

std::string symbolClass(const char* kind) { return std::string("openfl._internal.symbols.") + kind; }

// Builds a ShapeCommand enum value from its constructor name and arguments.
Value command(const char* name, runtime::Function::Args args = {}) {
  return enumValue("openfl._internal.swf.ShapeCommand", name, std::move(args));
}

// CREATE places a new instance with the given instance id, symbol and depth.
Ref<runtime::Object> frameObject(std::int32_t id, std::int32_t symbol, std::int32_t depth) {
  return instance("openfl._internal.timeline.FrameObject",
                  {{"type", enumValue("openfl._internal.timeline.FrameObjectType", "CREATE")},
                   {"id", id},
                   {"symbol", symbol},
                   {"depth", depth}});
}

Ref<runtime::Object> oneFrameSprite(std::vector<Value> objects) {
  auto frame = instance("openfl._internal.timeline.Frame", {{"objects", Value(array(std::move(objects)))}});
  return instance(symbolClass("SpriteSymbol"), {{"frames", Value(array({Value(frame)}))}});
}

// A 40 by 40 square.
std::vector<Value> squareCommands() {
  return {command("BeginFill", {Value(0x3366CC), Value(1.0)}), command("MoveTo", {Value(0.0), Value(0.0)}),
          command("LineTo", {Value(40.0), Value(0.0)}),         command("LineTo", {Value(40.0), Value(40.0)}),
          command("LineTo", {Value(0.0), Value(40.0)}),         command("EndFill")};
}

// The demo pack's symbol library, decoded, edited and written back.
class Library {
 public:
  explicit Library(const fs::path& pack) : file_(pack / kLibrary) {
    swf_ = openfl::_internal::swf::SWFLite::unserialize(runtime::String(readAll(file_)));
    if (!swf_ || !swf_->symbols) runtime::throwValue(Value("No symbol library in " + file_.string()));
    // next_ ends one above the largest existing id, so added symbols never replace one; with no
    // symbols it stays 1.
    for (const auto& entry : swf_->symbols->entries) next_ = std::max(next_, entry.first + 1);
  }

  // The symbol's own "id" field is set to the key it is stored under, and next_ advances by one
  // for the next add.
  std::int32_t add(const Ref<runtime::Object>& symbol) {
    symbol->setField("id", next_);
    swf_->symbols->set(next_, Value(symbol));
    return next_++;
  }
  Ref<runtime::Object> symbol(std::int32_t id) const { return swf_->symbols->get(id).objectValue(); }
  std::int32_t square() { return add(instance(symbolClass("ShapeSymbol"), {{"commands", Value(array(squareCommands()))}})); }
  // A sprite of one frame placing each of `symbols` at depths 1, 2, ...
  std::int32_t sprite(const std::vector<std::int32_t>& symbols) { return add(spriteObject(symbols)); }
  Ref<runtime::Object> spriteObject(const std::vector<std::int32_t>& symbols) const {
    std::vector<Value> objects;
    // Instance id and depth are both i + 1; for example, symbols {7, 7} give placements (1, 7, 1)
    // and (2, 7, 2).
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      const auto n = static_cast<std::int32_t>(i + 1);
      objects.push_back(Value(frameObject(n, symbols[i], n)));
    }
    return oneFrameSprite(std::move(objects));
  }
  // The scene's picture becomes the symbol `id`.
  void makePicture(std::int32_t id) {
    // Every symbol holding the name loses it first, so after this call only `id` carries kPicture.
    for (const auto& entry : swf_->symbols->entries) {
      auto object = entry.second.objectValue();
      if (object && object->getField("className").text() == kPicture) object->setField("className", Value());
    }
    symbol(id)->setField("className", Value(kPicture));
  }
  openfl::_internal::swf::SWFLite& swf() { return *swf_; }
  // Serializes the edited library and writes it over the file it was read from.
  void save() const { writeAll(file_, swf_->serialize().str()); }

 private:
  fs::path file_;
  Ref<openfl::_internal::swf::SWFLite> swf_;
  std::int32_t next_ = 1;
};

// A sprite placing the previous sprite twice, 40 levels: 2^40 clips unbounded.
void spriteDoubling(const fs::path& pack) {
  Library library(pack);
  std::int32_t previous = library.square();
  // Each level's sprite places the previous one twice, so 41 symbols in the file expand to 2^40
  // squares when fully instantiated.
  for (int level = 0; level < 40; ++level) previous = library.sprite({previous, previous});
  library.makePicture(previous);
  library.save();
}

// A button whose four states each place the previous button, 30 levels.
void buttonDoubling(const fs::path& pack) {
  Library library(pack);
  std::int32_t previous = library.square();
  for (int level = 0; level < 30; ++level) {
    auto state = library.spriteObject({previous});
    // One state sprite object fills all four state fields, so each level holds one shared sprite
    // placing the previous button.
    previous = library.add(instance(symbolClass("ButtonSymbol"), {{"upState", Value(state)},
                                                                   {"overState", Value(state)},
                                                                   {"downState", Value(state)},
                                                                   {"hitState", Value(state)}}));
  }
  // The outermost button is wrapped in a one-object sprite, and that sprite becomes the picture.
  library.makePicture(library.sprite({previous}));
  library.save();
}

// A button whose states place the button itself.
void buttonSelfNesting(const fs::path& pack) {
  Library library(pack);
  auto button = instance(symbolClass("ButtonSymbol"));
  // The button is added before its states exist, so its id is known when the state sprite that
  // places it is built, closing the cycle from button to state to button.
  const std::int32_t id = library.add(button);
  auto state = library.spriteObject({id});
  for (const char* field : {"upState", "overState", "downState", "hitState"}) button->setField(field, Value(state));
  library.makePicture(library.sprite({id}));
  library.save();
}

// One static text record of 500,000 glyphs, each a glyph of 2,000 commands.
void glyphMultiplied(const fs::path& pack) {
  Library library(pack);
  std::vector<Value> outline{command("BeginFill", {Value(0), Value(1.0)}), command("MoveTo", {Value(0.0), Value(0.0)})};
  // The loop stops at 1,999 entries (2 initial plus 1,997 LineTo), so with EndFill the glyph holds
  // exactly 2,000 commands.
  for (int i = 0; outline.size() < 1999; ++i) outline.push_back(command("LineTo", {Value(double(i % 1000)), Value(double(i % 7))}));
  outline.push_back(command("EndFill"));
  auto font = instance(symbolClass("FontSymbol"),
                       {{"name", Value("hostile")},
                        {"codes", Value(runtime::make<runtime::IntArray>(std::vector<std::int32_t>{65}))},
                        {"advances", Value(runtime::make<runtime::IntArray>(std::vector<std::int32_t>{1024}))},
                        {"glyphs", Value(array({Value(array(std::move(outline)))}))},
                        {"ascent", 16384}});
  const std::int32_t fontId = library.add(font);
  constexpr std::size_t kGlyphs = 500000;
  auto record = instance(symbolClass("StaticTextRecord"),
                         {{"fontID", fontId},
                          {"fontHeight", 240},
                          {"color", Value(static_cast<std::int32_t>(0xFF000000))},
                          {"glyphs", Value(runtime::make<runtime::IntArray>(std::vector<std::int32_t>(kGlyphs, 0)))},
                          {"advances", Value(runtime::make<runtime::IntArray>(std::vector<std::int32_t>(kGlyphs, 20)))},
                          {"offsetX", 0},
                          {"offsetY", 240}});
  auto text = instance(symbolClass("StaticTextSymbol"),
                       {{"matrix", demopack::translation(0, 0)}, {"records", Value(array({Value(record)}))}});
  library.makePicture(library.sprite({library.add(text)}));
  library.save();
}

// A shape of 3 million commands.
void hugeShape(const fs::path& pack) {
  Library library(pack);
  constexpr std::size_t kCommands = 3000000;
  std::vector<Value> commands{command("BeginFill", {Value(0x884422), Value(1.0)})};
  commands.reserve(kCommands);
  // Filling stops at 2,999,999 entries, so EndFill brings the total to exactly 3,000,000. Every
  // third point (i % 3 == 0) starts a new subpath with MoveTo.
  for (std::size_t i = 0; commands.size() < kCommands - 1; ++i) {
    const double x = static_cast<double>(i % 400), y = static_cast<double>((i * 7) % 400);
    commands.push_back(command(i % 3 == 0 ? "MoveTo" : "LineTo", {Value(x), Value(y)}));
  }
  commands.push_back(command("EndFill"));
  const std::int32_t shape = library.add(instance(symbolClass("ShapeSymbol"), {{"commands", Value(array(std::move(commands)))}}));
  library.makePicture(library.sprite({shape}));
  library.save();
}

// One frame creating 100,000 instances.
void manyCreates(const fs::path& pack) {
  Library library(pack);
  // square() runs once, so all 100,000 placements name the same shape symbol.
  library.makePicture(library.sprite(std::vector<std::int32_t>(100000, library.square())));
  library.save();
}

// The library's picture becomes one multi-line HTML text field showing `html`.
void showHtmlField(Library& library, const std::string& html) {
  // Saving happens here as well, so callers only build the HTML string.
  auto field = instance(symbolClass("DynamicTextSymbol"), {{"x", 0.0},
                                                           {"y", 0.0},
                                                           {"width", 200.0},
                                                           {"height", 40.0},
                                                           {"fontName", Value("k8x12L")},
                                                           {"fontHeight", 320},
                                                           {"html", true},
                                                           {"multiline", true},
                                                           {"wordWrap", true},
                                                           {"text", Value(html)}});
  library.makePicture(library.sprite({library.add(field)}));
  library.save();
}

// A text field of 100,000 nested <b> tags.
void nestedHtml(const fs::path& pack) {
  Library library(pack);
  std::string html;
  constexpr int kDepth = 100000;
  // The field text is 100,000 × 3 + 4 + 100,000 × 4 = 700,004 bytes.
  for (int i = 0; i < kDepth; ++i) html += "<b>";
  html += "deep";
  for (int i = 0; i < kDepth; ++i) html += "</b>";
  showHtmlField(library, html);
}

// Not-a-number and infinite sizes, metrics, placements and filter values.
void nonFiniteValues(const fs::path& pack) {
  Library library(pack);
  auto field = instance(symbolClass("DynamicTextSymbol"), {{"x", kNaN},
                                                           {"y", kInfinity},
                                                           {"width", kInfinity},
                                                           {"height", kNaN},
                                                           {"fontName", Value("k8x12L")},
                                                           {"fontHeight", 320},
                                                           {"leading", Value(kNaN)},
                                                           {"indent", Value(kInfinity)},
                                                           {"text", Value("not finite")}});
  const std::int32_t text = library.add(field);
  const std::int32_t square = library.square();
  auto filters = array({enumValue("openfl._internal.swf.FilterType", "BlurFilter", {Value(kNaN), Value(kInfinity), Value(3)}),
                        enumValue("openfl._internal.swf.FilterType", "DropShadowFilter",
                                  {Value(kInfinity), Value(kNaN), Value(0), Value(kNaN), Value(kInfinity), Value(kNaN),
                                   Value(kInfinity), Value(std::numeric_limits<std::int32_t>::max()), Value(false),
                                   Value(false), Value(false)}),
                        enumValue("openfl._internal.swf.FilterType", "GlowFilter",
                                  {Value(0xFF0000), Value(kInfinity), Value(kInfinity), Value(-kInfinity), Value(kNaN),
                                   Value(15), Value(true), Value(false)})});
  // The square is placed three times, at depths 2 to 4, next to the text at depth 1; only the copy
  // at depth 4 has no matrix or filters added.
  auto stretched = frameObject(2, square, 2);
  stretched->setField("matrix", demopack::matrix(kInfinity, 0, 0, kNaN, kNaN, kInfinity));
  auto filtered = frameObject(3, square, 3);
  filtered->setField("filters", Value(filters));
  auto picture = oneFrameSprite({Value(frameObject(1, text, 1)), Value(stretched), Value(filtered),
                                 Value(frameObject(4, square, 4))});
  library.makePicture(library.add(picture));
  library.save();
}

void nonFiniteFrameRate(const fs::path& pack) {
  Library library(pack);
  // Only the library's frame rate changes; the symbols, and the picture linkage, stay as demo-pack
  // wrote them.
  library.swf().frameRate = kNaN;
  library.save();
}

// ------------------------------------------------ scale (renderer block)

// A timeline of 8 frames placing 5,000 small squares on its first and moving
// every one of them on each frame after.
void manyMovers(const fs::path& pack) {
  Library library(pack);
  const std::int32_t square = library.square();
  constexpr std::int32_t kObjects = 5000, kFrames = 8, kColumns = 100;
  std::vector<Value> frames;
  for (std::int32_t f = 0; f < kFrames; ++f) {
    std::vector<Value> objects;
    objects.reserve(kObjects);
    for (std::int32_t i = 0; i < kObjects; ++i) {
      auto object = frameObject(i + 1, square, i + 1);
      // Frame 0 creates each instance; later frames carry UPDATE objects with the same ids and
      // depths, so they move the existing instances rather than make new ones.
      if (f > 0) object->setField("type", enumValue("openfl._internal.timeline.FrameObjectType", "UPDATE"));
      // For example, i = 250 on frame f = 3 gives x = 50 × 4 + 3 = 203 and y = 2 × 4 + 1 = 9. The
      // 5,000 squares form 50 rows of 100.
      const double x = (i % kColumns) * 4.0 + f, y = (i / kColumns) * 4.0 + (f % 2);
      // Scaling by 0.075 turns the 40 px square into 3 px, leaving a 1 px gap on the 4 px grid.
      object->setField("matrix", demopack::matrix(0.075, 0, 0, 0.075, x, y));
      objects.push_back(Value(object));
    }
    frames.push_back(
        Value(instance("openfl._internal.timeline.Frame", {{"objects", Value(array(std::move(objects)))}})));
  }
  library.makePicture(library.add(instance(symbolClass("SpriteSymbol"), {{"frames", Value(array(std::move(frames)))}})));
  library.save();
}

// --------------------------------------------------------- the text asset

// Puts `entry` first among the Uranai entries.
void insertEntry(const fs::path& pack, const std::string& entry) {
  std::string text = readAll(pack / kText);
  const std::size_t at = text.find("<Uranai>");
  if (at == std::string::npos) runtime::throwValue(Value("No Uranai element in the text asset"));
  // The entry goes straight after the first "<Uranai>" (8 characters), so it becomes the first
  // data element. It is inserted without escaping, so a caller can pass markup.
  text.insert(at + 8, "<data>" + entry + "</data>");
  writeAll(pack / kText, text);
}

// 100 << 20 is 104,857,600 bytes of 'a' in a single line.
void longLine(const fs::path& pack) { insertEntry(pack, std::string(std::size_t{100} << 20, 'a')); }
// A numeric character reference to code point 0, written as text into the entry.
void nulReference(const fs::path& pack) { insertEntry(pack, "before&#0;after"); }

// ------------------------------------------- files of bounded size, streams

// 70,000 characters, "a" and U+3042 in turn: longer than any limit an entry ever had.
void longEntry(const fs::path& pack) {
  std::string entry;
  // Even i adds U+3042 as its three UTF-8 bytes and odd i adds "a": 35,000 of each, 140,000 bytes
  // in all.
  for (int i = 0; i < 70000; ++i) entry += i % 2 ? "a" : "\xE3\x81\x82";
  insertEntry(pack, entry);
}

// 500,000 entries of one character each among the Uranai entries (about 7 MB).
void manyEntries(const fs::path& pack) {
  std::string entries;
  for (int i = 0; i < 500000; ++i) entries += "<data>x</data>";
  // The leading "x</data>" closes the data element insertEntry opens, and the trailing "<data>x"
  // is closed by insertEntry's "</data>", so 500,002 well-formed entries are added. The middle
  // part alone is 14 × 500,000 = 7,000,000 bytes.
  insertEntry(pack, "x</data>" + entries + "<data>x");
}

// A sparse file of 6 GiB (no room on disk) in the file's place, beginning with `head`.
void sparseAt(const fs::path& file, const std::string& head = {}) {
  // The head is written first; resize_file then extends the file to 6 << 30 bytes, a hole that
  // file systems with sparse file support store without allocating blocks.
  writeAll(file, head);
  fs::resize_file(file, std::uintmax_t{6} << 30);
}
void sparseText(const fs::path& pack) { sparseAt(pack / kText, "<all>"); }
void sparseLibrary(const fs::path& pack) { sparseAt(pack / kLibrary); }
void sparseFont(const fs::path& pack) {
  // The first 4,096 bytes of each real font are kept as the head, so the file still begins like a
  // font.
  for (const char* font : {kFont, kAssetsPathFont}) sparseAt(pack / font, readAll(pack / font).substr(0, 4096));
}
// 33 bytes are the 8-byte PNG signature plus the whole IHDR chunk (4 length + 4 type + 13 data + 4
// CRC), so the header still states the real image size.
void sparseImage(const fs::path& pack) { sparseAt(pack / kImage, readAll(pack / kImage).substr(0, 33)); }

// The symbol library named by a path of 5,000 characters, which no read
// accepts: the error that names it is that long.
void longMessage(const fs::path& pack) {
  const fs::path manifest = pack / "lib/zelvic.json";
  std::string text = readAll(manifest);
  // The match is exact and whitespace-free, so it depends on how the manifest serializer lays out
  // this field; without a match the case raises and writes nothing.
  const std::string args = "\"libraryArgs\":[\"lib/zelvic/zelvic.dat\"]";
  const std::size_t at = text.find(args);
  if (at == std::string::npos) runtime::throwValue(Value("No library arguments in " + manifest.string()));
  // The replacement path is "lib/zelvic/" plus 5,000 'a' characters plus ".dat".
  text.replace(at, args.size(), "\"libraryArgs\":[\"lib/zelvic/" + std::string(5000, 'a') + ".dat\"]");
  writeAll(manifest, text);
}

// ------------------------------------------------------------------ files

void fifoAt(const fs::path& file) {
  // The old file is removed first, since mkfifo fails on an existing path; any failure raises.
  fs::remove(file);
  if (::mkfifo(file.c_str(), 0600) != 0) runtime::throwValue(Value("Cannot make a FIFO at " + file.string()));
}
void fifoFont(const fs::path& pack) { fifoAt(pack / kFont); }
void fifoAssetsPathFont(const fs::path& pack) { fifoAt(pack / kAssetsPathFont); }
void fifoLibrary(const fs::path& pack) { fifoAt(pack / kLibrary); }

void emptyAt(const fs::path& file) { writeAll(file, std::string()); }
void zeroLibrary(const fs::path& pack) { emptyAt(pack / kLibrary); }
void zeroManifest(const fs::path& pack) { emptyAt(pack / kManifest); }
void zeroText(const fs::path& pack) { emptyAt(pack / kText); }
void zeroFont(const fs::path& pack) { emptyAt(pack / kFont); }
void zeroImage(const fs::path& pack) { emptyAt(pack / kImage); }

// Two links naming each other, in the file's place.
void loopAt(const fs::path& file) {
  fs::remove(file);
  // The link at `file` targets "name.loop", and "name.loop" targets "name". Both targets are
  // relative to the same directory, so resolving either link cycles.
  fs::create_symlink(file.filename().string() + ".loop", file);
  fs::create_symlink(file.filename(), file.string() + ".loop");
}
void loopLibrary(const fs::path& pack) { loopAt(pack / kLibrary); }
void loopFont(const fs::path& pack) { loopAt(pack / kFont); }

void truncatedFont(const fs::path& pack) {
  for (const char* font : {kFont, kAssetsPathFont}) {
    const std::string bytes = readAll(pack / font);
    // Each font keeps its first half, rounded down for an odd size.
    writeAll(pack / font, bytes.substr(0, bytes.size() / 2));
  }
}

// PNG files: chunks and rows.
std::string chunk(const char* type, const std::string& data) {
  std::string out;
  const auto size = static_cast<std::uint32_t>(data.size());
  // The chunk length is 4 bytes, big-endian, and counts only the data, not the type or the CRC.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((size >> shift) & 0xFF);
  std::string body = std::string(type, 4) + data;
  const auto crc = static_cast<std::uint32_t>(
      ::crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  out += body;
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((crc >> shift) & 0xFF);
  return out;
}

std::string bigEndian(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// Declared ahead of its definition because grayPng, above it, calls it.
std::string deflatedRows(std::uint32_t width, std::uint32_t height);

// A valid PNG of one bit of grey a pixel, so that the file stays small.
std::string grayPng(std::uint32_t width, std::uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  // Width, height, bit depth 1, grey, deflate, adaptive filters, no interlace.
  png += chunk("IHDR", bigEndian(width) + bigEndian(height) + std::string("\x01\x00\x00\x00\x00", 5));
  png += chunk("IDAT", deflatedRows(width, height));
  png += chunk("IEND", "");
  return png;
}

std::string deflatedRows(std::uint32_t width, std::uint32_t height) {
  // Every row is a zero filter byte followed by ceil(width / 8) zero bytes; width 30,000 gives 1 +
  // 3,750 = 3,751 bytes.
  const std::string row(1 + (width + 7) / 8, '\0');  // filter byte, then the bits
  z_stream stream{};
  if (deflateInit(&stream, 9) != Z_OK) runtime::throwValue(Value("zlib"));
  std::string out;
  std::vector<unsigned char> buffer(1 << 16);
  // The loop runs height + 1 times: the last pass feeds no input and uses Z_FINISH to flush the
  // end of the stream.
  for (std::uint32_t y = 0; y <= height; ++y) {
    const bool last = y == height;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
    stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
    // A full output buffer means deflate may hold more output, so the loop drains until a call
    // leaves space unused.
    do {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  return out;
}

// The rows are all zeros, so the IDAT compresses to a small size, while decoding it means 900
// million pixels.
void hugeImage(const fs::path& pack) { writeAll(pack / kImage, grayPng(30000, 30000)); }

// ------------------------------------------------- the scene-wide budgets

// The doubling sprite of spriteDoubling, 40 levels.
std::int32_t doublingSprite(Library& library) {
  // The same 40-level doubling chain as spriteDoubling, but built inside a library the caller goes
  // on to edit and save.
  std::int32_t previous = library.square();
  for (int level = 0; level < 40; ++level) previous = library.sprite({previous, previous});
  return previous;
}

// Behind every clip the scene makes by class name, above what it holds: each
// creation by class name is an outermost one.
void doublingBehindClips(const fs::path& pack) {
  Library library(pack);
  const std::int32_t doubling = doublingSprite(library);
  std::vector<Ref<runtime::Object>> named;
  for (const auto& entry : library.swf().symbols->entries) {
    auto object = entry.second.objectValue();
    // A symbol with a class name and a frames array is a named sprite. The doubling chain added
    // above has no class names, so it is not picked.
    if (object && !object->getField("className").isNull() && object->getField("frames").as<runtime::Array>()) {
      named.push_back(object);
    }
  }
  for (const auto& sprite : named) {
    auto frames = sprite->getField("frames").as<runtime::Array>();
    if (frames->items.empty()) continue;
    // Only the first frame of each named sprite gets the doubling sprite, at instance id and depth
    // 9000; sprites with no frames, or a first frame with no objects array, are left alone.
    auto objects = frames->items[0].objectValue()->getField("objects").as<runtime::Array>();
    if (objects) objects->push(Value(frameObject(9000, doubling, 9000)));
  }
  library.save();
}

// One drawing of 99,990 commands (a grid of small squares) placed 1,000 times.
void drawingPlaced(const fs::path& pack) {
  Library library(pack);
  std::vector<Value> commands{command("BeginFill", {Value(0x884422), Value(1.0)})};
  // Each step adds one 2 by 2 square as four commands, on a 140 by 140 grid with a 3 px pitch.
  for (std::size_t i = 0; commands.size() < 99985; ++i) {
    const double x = static_cast<double>(i % 140) * 3, y = static_cast<double>((i / 140) % 140) * 3;
    commands.push_back(command("MoveTo", {Value(x), Value(y)}));
    commands.push_back(command("LineTo", {Value(x + 2), Value(y)}));
    commands.push_back(command("LineTo", {Value(x + 2), Value(y + 2)}));
    commands.push_back(command("LineTo", {Value(x), Value(y + 2)}));
  }
  commands.push_back(command("EndFill"));
  const std::int32_t shape = library.add(instance(symbolClass("ShapeSymbol"), {{"commands", Value(array(std::move(commands)))}}));
  library.makePicture(library.sprite(std::vector<std::int32_t>(1000, shape)));
  library.save();
}

// A gradient of 10,000 stops in 25,000 fills, each naming the same arrays (a
// back-reference in the file), each fill a small triangle.
void gradientRepeated(const fs::path& pack) {
  Library library(pack);
  constexpr std::int32_t kStops = 10000;
  std::vector<std::int32_t> colors(kStops), ratios(kStops);
  std::vector<double> alphas(kStops, 1.0);
  for (std::int32_t i = 0; i < kStops; ++i) {
    colors[static_cast<std::size_t>(i)] = (i * 1667) & 0xFFFFFF;
    // The ratios spread evenly over 0..255: i = 0 gives 0, i = 5,000 gives 127, and i = 9,999
    // gives 255.
    ratios[static_cast<std::size_t>(i)] = i * 255 / (kStops - 1);
  }
  // Each of the three arrays is made once and named by every fill command, so the serializer can
  // write them once and refer back to them.
  auto c = runtime::make<runtime::IntArray>(colors);
  auto a = runtime::make<runtime::FloatArray>(alphas);
  auto r = runtime::make<runtime::IntArray>(ratios);
  std::vector<Value> commands;
  for (int i = 0; i < 25000; ++i) {
    const double x = i % 400, y = (i / 400) % 400;
    commands.push_back(command("BeginGradientFill", {Value(), Value(c),
                                                     Value(a), Value(r), Value(), Value(), Value(), Value(0.0)}));
    commands.push_back(command("MoveTo", {Value(x), Value(y)}));
    commands.push_back(command("LineTo", {Value(x + 4), Value(y)}));
    commands.push_back(command("LineTo", {Value(x), Value(y + 4)}));
  }
  const std::int32_t shape = library.add(instance(symbolClass("ShapeSymbol"), {{"commands", Value(array(std::move(commands)))}}));
  library.makePicture(library.sprite({shape}));
  library.save();
}

// The scene's picture file becomes 8192x4096 (as many pixels as a bitmap may
// have), placed 20 times under one colour transform.
void tintedPicture(const fs::path& pack) {
  // The picture is written before the library loads; 8,192 × 4,096 is 33,554,432 pixels.
  writeAll(pack / kImage, grayPng(8192, 4096));
  Library library(pack);
  std::int32_t bitmap = 0;
  for (const auto& entry : library.swf().symbols->entries) {
    auto object = entry.second.objectValue();
    // The bitmap symbol is found by the end of its path; its alpha image is cleared, so it draws
    // from the picture file alone. If several symbols match, the last one wins.
    if (object && object->getField("path").text().ends_with("shell.png")) {
      bitmap = entry.first;
      object->setField("alpha", Value());
    }
  }
  // An id of 0 means no symbol matched.
  if (!bitmap) runtime::throwValue(Value("No bitmap symbol of shell.png"));
  auto tint = instance("openfl.geom.ColorTransform", {{"redMultiplier", 0.5},
                                                       {"greenMultiplier", 0.8},
                                                       {"blueMultiplier", 1.0},
                                                       {"alphaMultiplier", 1.0},
                                                       {"redOffset", 20.0},
                                                       {"greenOffset", 0.0},
                                                       {"blueOffset", 0.0},
                                                       {"alphaOffset", 0.0}});
  std::vector<Value> objects;
  for (std::int32_t i = 1; i <= 20; ++i) {
    auto placed = frameObject(i, bitmap, i);
    // A scale of 0.05 draws the 8,192 px-wide picture about 410 px wide, with each copy 10 px
    // further down and to the right.
    placed->setField("matrix", demopack::matrix(0.05, 0, 0, 0.05, i * 10.0, i * 10.0));
    placed->setField("colorTransform", Value(tint));
    objects.push_back(Value(placed));
  }
  library.makePicture(library.add(oneFrameSprite(std::move(objects))));
  library.save();
}

// 20 squares under a blur of the largest radius.
void blurredObjects(const fs::path& pack) {
  Library library(pack);
  const std::int32_t square = library.square();
  std::vector<Value> objects;
  for (std::int32_t i = 1; i <= 20; ++i) {
    auto placed = frameObject(i, square, i);
    placed->setField("matrix", demopack::translation(i * 15.0, i * 15.0));
    placed->setField("filters",
                     Value(array({enumValue("openfl._internal.swf.FilterType", "BlurFilter",
                                            {Value(255.0), Value(255.0), Value(15)})})));
    objects.push_back(Value(placed));
  }
  library.makePicture(library.add(oneFrameSprite(std::move(objects))));
  library.save();
}

// A text field of the library holding one line of 20 MB.
void longFieldText(const fs::path& pack) {
  Library library(pack);
  auto field = instance(symbolClass("DynamicTextSymbol"), {{"x", 0.0},
                                                           {"y", 0.0},
                                                           {"width", 200.0},
                                                           {"height", 40.0},
                                                           {"fontName", Value("k8x12L")},
                                                           {"fontHeight", 320},
                                                           {"text", Value(std::string(std::size_t{20} << 20, 'a'))}});
  library.makePicture(library.sprite({library.add(field)}));
  library.save();
}

// ------------------------------------------- long texts and long timelines

// A text field of 40,000 HTML paragraphs, each one letter in a font tag.
void htmlParagraphs(const fs::path& pack) {
  Library library(pack);
  std::string html;
  constexpr int kParagraphs = 40000;
  // The paragraphs are joined with no whitespace between them.
  for (int i = 0; i < kParagraphs; ++i) html += "<p><font face=\"k8x12L\" size=\"16\" color=\"#202020\">x</font></p>";
  showHtmlField(library, html);
}

// A playing timeline of 20,000 frames that take turns between two lists of
// 200 placements, each list written once and shared by back-reference.
void sharedFrames(const fs::path& pack) {
  Library library(pack);
  const std::int32_t square = library.square();
  constexpr int kFrames = 20000;
  constexpr int kObjects = 200;
  std::vector<Value> lists[2];
  for (int turn = 0; turn < 2; ++turn) {
    for (int i = 1; i <= kObjects; ++i) {
      auto object = frameObject(i, square, i);
      // The second list is shifted by 5 px, so alternating between the lists moves every square
      // each frame.
      object->setField("matrix", demopack::translation((i % 20) * 20 + turn * 5, (i / 20) * 20 + turn * 5));
      lists[turn].push_back(Value(object));
    }
  }
  // The two arrays are wrapped once; frame f names shared[f % 2], so frames alternate between the
  // same two array values.
  const Value shared[2] = {Value(array(lists[0])), Value(array(lists[1]))};
  std::vector<Value> frames;
  for (int f = 0; f < kFrames; ++f) {
    frames.push_back(Value(instance("openfl._internal.timeline.Frame", {{"objects", shared[f % 2]}})));
  }
  library.makePicture(library.add(instance(symbolClass("SpriteSymbol"), {{"frames", Value(array(std::move(frames)))}})));
  library.save();
}

// ------------------------------------------------------ effects on a frame

Value blurFilter(double blur, std::int32_t quality) {
  return enumValue("openfl._internal.swf.FilterType", "BlurFilter", {Value(blur), Value(blur), Value(quality)});
}

Value glowFilter(std::int32_t colour, double blur, std::int32_t quality) {
  return enumValue("openfl._internal.swf.FilterType", "GlowFilter",
                   {Value(colour), Value(1.0), Value(blur), Value(blur), Value(2.0), Value(quality), Value(false),
                    Value(false)});
}

// A placement of `symbol` at (x, y).
Ref<runtime::Object> placed(std::int32_t id, std::int32_t symbol, std::int32_t depth, double x, double y) {
  auto object = frameObject(id, symbol, depth);
  object->setField("matrix", demopack::translation(x, y));
  return object;
}

// A mask of 99,990 commands (24,997 small squares in one fill) over 2,000
// squares, each of them under it.
void multipliedMask(const fs::path& pack) {
  Library library(pack);
  std::vector<Value> commands{command("BeginFill", {Value(0), Value(1.0)})};
  // Filling stops at 99,989 entries (1 + 4 × 24,997), so with EndFill the mask holds 99,990
  // commands, on a grid 200 squares wide with a 2 px column and 3 px row pitch.
  for (int i = 0; commands.size() < 99989; ++i) {
    const double x = (i % 200) * 2.0, y = (i / 200) * 3.0;
    commands.push_back(command("MoveTo", {Value(x), Value(y)}));
    commands.push_back(command("LineTo", {Value(x + 1.5), Value(y)}));
    commands.push_back(command("LineTo", {Value(x + 1.5), Value(y + 2.5)}));
    commands.push_back(command("LineTo", {Value(x), Value(y + 2.5)}));
  }
  commands.push_back(command("EndFill"));
  const std::int32_t mask = library.add(instance(symbolClass("ShapeSymbol"), {{"commands", Value(array(std::move(commands)))}}));
  const std::int32_t square = library.square();
  constexpr int kSquares = 2000;
  auto masking = frameObject(1, mask, 1);
  // clipDepth 2,001 makes the mask cover every depth from 2 to 2,001, which is every square below.
  masking->setField("clipDepth", kSquares + 1);
  std::vector<Value> objects{Value(masking)};
  for (int i = 0; i < kSquares; ++i) {
    // 50 squares per row, on an 8 px grid.
    objects.push_back(Value(placed(i + 2, square, i + 2, (i % 50) * 8.0, (i / 50) * 8.0)));
  }
  library.makePicture(library.add(oneFrameSprite(std::move(objects))));
  library.save();
}

// One square under 60 of the widest, highest-quality blurs.
void manyFilters(const fs::path& pack) {
  Library library(pack);
  std::vector<Value> filters;
  // Sixty identical blur filters, all on one placement.
  for (int i = 0; i < 60; ++i) filters.push_back(blurFilter(255, 15));
  auto object = placed(1, library.square(), 1, 100, 100);
  object->setField("filters", Value(array(std::move(filters))));
  library.makePicture(library.add(oneFrameSprite({Value(object)})));
  library.save();
}

// Twenty squares, each under a wide blur and a wide glow.
void filteredObjects(const fs::path& pack) {
  Library library(pack);
  const std::int32_t square = library.square();
  std::vector<Value> objects;
  for (int i = 0; i < 20; ++i) {
    auto object = placed(i + 1, square, i + 1, (i % 5) * 80.0, (i / 5) * 80.0);
    object->setField("filters", Value(array({blurFilter(255, 15), glowFilter(0x00FF00, 255, 15)})));
    objects.push_back(Value(object));
  }
  library.makePicture(library.add(oneFrameSprite(std::move(objects))));
  library.save();
}

// A button of squares, placed under a glow and a blur.
void buttonWithFilter(const fs::path& pack) {
  Library library(pack);
  auto state = library.spriteObject({library.square()});
  const std::int32_t button = library.add(instance(symbolClass("ButtonSymbol"), {{"upState", Value(state)},
                                                                                  {"overState", Value(state)},
                                                                                  {"downState", Value(state)},
                                                                                  {"hitState", Value(state)}}));
  auto object = placed(1, button, 1, 100, 100);
  object->setField("filters", Value(array({glowFilter(0xFF0000, 255, 15), blurFilter(64, 3)})));
  library.makePicture(library.add(oneFrameSprite({Value(object)})));
  library.save();
}

}  // namespace

// The list is built once, on the first call, as a function-local static; its order is the order in
// which the cases are listed.
const std::vector<Case>& cases() {
  static const std::vector<Case> all{
      {"sprite-doubling", "a sprite placing the previous one twice, 40 levels", spriteDoubling},
      {"button-doubling", "a button whose states place the previous button, 30 levels", buttonDoubling},
      {"button-self-nesting", "a button whose states place the button itself", buttonSelfNesting},
      {"glyph-multiplied", "a static text of 500,000 glyphs of 2,000 commands each", glyphMultiplied},
      {"huge-shape", "a shape of 3 million commands", hugeShape},
      {"many-creates", "one frame creating 100,000 instances", manyCreates},
      {"nested-html", "a text field of 100,000 nested <b> tags", nestedHtml},
      {"non-finite-values", "NaN and infinite text field sizes, matrices and filter values", nonFiniteValues},
      {"non-finite-frame-rate", "a library frame rate of NaN", nonFiniteFrameRate},
      {"long-line", "a text entry of one 100 MB line", longLine},
      {"nul-reference", "a text entry holding &#0;", nulReference},
      {"long-entry", "a text entry of 70,000 characters", longEntry},
      {"many-entries", "a text asset of 500,000 entries of one character", manyEntries},
      {"sparse-text", "a sparse 6 GiB file in place of the text asset", sparseText},
      {"sparse-library", "a sparse 6 GiB file in place of the symbol library", sparseLibrary},
      {"sparse-font", "sparse 6 GiB files in place of both font files", sparseFont},
      {"sparse-image", "a sparse 6 GiB PNG in place of a bitmap of the library", sparseImage},
      {"long-message", "a symbol library path of 5,000 characters, in an error as long", longMessage},
      {"fifo-font", "a FIFO in place of font/k8x12L.ttf", fifoFont},
      {"fifo-assetspath-font", "a FIFO in place of AssetsPath/font/k8x12L.ttf", fifoAssetsPathFont},
      {"fifo-library", "a FIFO in place of the symbol library", fifoLibrary},
      {"huge-image", "a 30000x30000 PNG in place of a bitmap of the library", hugeImage},
      {"zero-library", "an empty symbol library file", zeroLibrary},
      {"zero-manifest", "an empty manifest of the library default", zeroManifest},
      {"zero-text", "an empty text asset", zeroText},
      {"zero-font", "an empty font file", zeroFont},
      {"zero-image", "an empty bitmap file", zeroImage},
      {"loop-library", "a symlink loop in place of the symbol library", loopLibrary},
      {"loop-font", "a symlink loop in place of the font", loopFont},
      {"truncated-font", "both font files cut in half", truncatedFont},
      {"doubling-behind-clips", "the doubling sprite behind every clip the scene makes by class name",
       doublingBehindClips},
      {"drawing-placed", "one drawing of 99,990 commands placed 1,000 times", drawingPlaced},
      {"gradient-repeated", "a 10,000-stop gradient in 25,000 fills by back-reference", gradientRepeated},
      {"tinted-picture", "an 8192x4096 picture placed 20 times under a colour transform", tintedPicture},
      {"blurred-objects", "20 squares under a blur of the largest radius", blurredObjects},
      {"long-field-text", "a text field of the library holding one line of 20 MB", longFieldText},
      {"html-paragraphs", "a text field of 40,000 HTML paragraphs", htmlParagraphs},
      {"shared-frames", "a timeline of 20,000 frames sharing two lists of 200 placements", sharedFrames},
      // Effects on a frame.
      {"multiplied-mask", "a mask of 99,990 commands over 2,000 squares", multipliedMask},
      {"many-filters", "one square under 60 blurs of 255 x 255, quality 15", manyFilters},
      {"filtered-objects", "20 squares, each under a wide blur and a wide glow", filteredObjects},
      {"button-with-filter", "a button under a glow and a blur", buttonWithFilter},
      // scale (renderer block)
      {"many-movers", "a timeline placing 5,000 squares and moving them all on every frame", manyMovers},
  };
  return all;
}

}  // namespace hostile
