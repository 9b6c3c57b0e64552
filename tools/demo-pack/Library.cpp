/*
 * Assembles the symbol library. Every symbol is a runtime object numbered by add() from 1 in
 * creation order. Timeline records create, update and destroy entries per frame, and its build()
 * turns them into Frame objects. The constructor takes id 1 for a placeholder font symbol.
 * glyphIndex collects each character that static text uses, and only Library::build() replaces the
 * placeholder with the full font built from those characters. Text sizes and positions are
 * converted by twips() (pixels × 20, rounded).
 */
#include "Library.h"

#include <cmath>

#include "Objects.h"
#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Value.h"

namespace demopack {

using runtime::Value;

namespace {

// symbolClass joins this prefix to a kind, so "ShapeSymbol" becomes
// openfl._internal.symbols.ShapeSymbol.
constexpr const char* kSymbols = "openfl._internal.symbols.";
constexpr double kTwips = 20;
// Font ascent and descent are written in 1/20480 em.
constexpr double kFontMetricUnits = 20480;

std::string symbolClass(const char* kind) { return std::string(kSymbols) + kind; }

// Rounds to the nearest twip, with halves away from zero: 12.34 px becomes 246.8 and then 247.
std::int32_t twips(double pixels) { return static_cast<std::int32_t>(std::lround(pixels * kTwips)); }

// index must be 0, 1 or 2, the Change::type values written by place, change and remove. It is not
// range-checked here.
Value frameObjectType(int index) {
  static const char* const names[] = {"CREATE", "UPDATE", "DESTROY"};
  return enumValue("openfl._internal.timeline.FrameObjectType", names[index]);
}

}  // namespace

// ------------------------------------------------------------------ timeline

Timeline::Timeline(int frames) : frames_(static_cast<std::size_t>(std::max(frames, 1))) {}

// Frames count from 1. A frame past the end grows the timeline, so writing frame 10 of a 1-frame
// timeline makes 10 frames, and the new ones are empty.
Timeline::FrameData& Timeline::at(int frame) {
  if (frame < 1) runtime::throwValue(Value("Frames count from 1"));
  if (frame > this->frames()) frames_.resize(static_cast<std::size_t>(frame));
  return frames_[static_cast<std::size_t>(frame - 1)];
}

// Instance numbers are 1-based positions in instances_, so the first place() returns 1. The symbol
// and depth are stored once, and build() looks them up by this number for every change.
int Timeline::place(int frame, std::int32_t symbol, int depth, const Placement& placement) {
  instances_.push_back({symbol, depth});
  const int instance = static_cast<int>(instances_.size());
  at(frame).changes.push_back({0, instance, placement});
  return instance;
}

// instance is not checked here. In build(), a number that place() never returned makes vector::at
// throw std::out_of_range.
void Timeline::change(int frame, int instance, const Placement& placement) {
  at(frame).changes.push_back({1, instance, placement});
}

// A removal carries an empty Placement, so build() writes none of the optional fields for it.
void Timeline::remove(int frame, int instance) { at(frame).changes.push_back({2, instance, {}}); }

// A second label on the same frame replaces the first.
void Timeline::label(int frame, const std::string& text) { at(frame).label = text; }

// Makes one Frame per entry of frames_, empty frames included. Each frame's objects follow the
// order in which their changes were recorded.
runtime::Ref<runtime::Array> Timeline::build() const {
  auto frames = array();
  for (const FrameData& data : frames_) {
    auto objects = array();
    for (const Change& c : data.changes) {
      const Instance& placed = instances_.at(static_cast<std::size_t>(c.instance - 1));
      auto object = instance("openfl._internal.timeline.FrameObject",
                             {{"type", frameObjectType(c.type)},
                              {"id", c.instance},
                              {"symbol", placed.symbol},
                              {"depth", placed.depth}});
      const Placement& p = c.placement;
      // Only the members a Placement sets become fields. Null values and a null filters reference
      // are left out.
      if (!p.matrix.isNull()) object->setField("matrix", p.matrix);
      if (!p.colorTransform.isNull()) object->setField("colorTransform", p.colorTransform);
      if (p.filters) object->setField("filters", Value(p.filters));
      if (!p.visible.isNull()) object->setField("visible", p.visible);
      if (!p.name.isNull()) object->setField("name", Value(p.name));
      objects->push(Value(object));
    }
    auto frame = instance("openfl._internal.timeline.Frame", {{"objects", Value(objects)}});
    if (!data.label.empty()) frame->setField("label", Value(data.label));
    frames->push(Value(frame));
  }
  return frames;
}

// ------------------------------------------------------------------- library

Library::Library(Outlines& font, std::string fontName) : font_(font), fontName_(std::move(fontName)) {
  // The font comes first so that text fields and static texts can name it;
  // its tables are filled when the library is built.
  fontId_ = add(instance(symbolClass("FontSymbol")));
}

// An id is the symbol's position in symbols_ plus one. build() relies on this to find the font
// placeholder at fontId_ - 1.
std::int32_t Library::add(runtime::Ref<runtime::Object> symbol) {
  const auto id = static_cast<std::int32_t>(symbols_.size() + 1);
  symbol->setField("id", id);
  symbols_.push_back(std::move(symbol));
  return id;
}

std::int32_t Library::shape(const Drawing& drawing) {
  return add(instance(symbolClass("ShapeSymbol"), {{"commands", Value(drawing.commands())}}));
}

std::int32_t Library::bitmap(const std::string& path, const std::string& alphaPath) {
  auto symbol = instance(symbolClass("BitmapSymbol"), {{"path", Value(path)}, {"smooth", true}});
  if (!alphaPath.empty()) symbol->setField("alpha", Value(alphaPath));
  return add(std::move(symbol));
}

// Gives each distinct character its index in fontCodes_ in order of first use, so the glyph arrays
// fontSymbol writes line up with the indices stored in text records. A character the font lacks
// raises before it is recorded.
std::int32_t Library::glyphIndex(char32_t code) {
  auto found = fontIndex_.find(code);
  if (found != fontIndex_.end()) return found->second;
  font_.glyph(code);  // raises now for a character the font lacks
  const auto index = static_cast<std::int32_t>(fontCodes_.size());
  fontCodes_.push_back(code);
  fontIndex_.emplace(code, index);
  return index;
}

// Rounds each character separately. An advance of 0.6 em at 16 px is 9.6 px, which becomes 192
// twips.
std::int32_t Library::advanceTwips(char32_t code, double size) { return twips(font_.glyph(code).advance * size); }

double Library::width(const std::u32string& text, double size) {
  std::int32_t total = 0;
  for (char32_t c : text) total += advanceTwips(c, size);
  // Sums the same per-character rounded twips that staticText writes as advances, then converts
  // the total back to pixels.
  return total / kTwips;
}

// Each run becomes one record. Its glyphs are font indices, while its advances, height and offsets
// are in twips. Every record names the library's single font.
std::int32_t Library::staticText(const std::vector<TextRun>& runs) {
  auto records = array();
  for (const TextRun& run : runs) {
    std::vector<std::int32_t> glyphs, advances;
    for (char32_t c : run.text) {
      glyphs.push_back(glyphIndex(c));
      advances.push_back(advanceTwips(c, run.size));
    }
    records->push(Value(instance(symbolClass("StaticTextRecord"),
                                 {{"advances", Value(intArray(advances))},
                                  {"color", static_cast<std::int32_t>(run.argb)},
                                  {"fontHeight", twips(run.size)},
                                  {"fontID", fontId_},
                                  {"glyphs", Value(intArray(glyphs))},
                                  {"offsetX", twips(run.x)},
                                  {"offsetY", twips(run.y)}})));
  }
  // translation(0, 0) is the identity matrix.
  return add(instance(symbolClass("StaticTextSymbol"), {{"matrix", translation(0, 0)}, {"records", Value(records)}}));
}

std::int32_t Library::textField(const TextBox& box) {
  auto symbol = instance(symbolClass("DynamicTextSymbol"), {{"x", box.x},
                                                           {"y", box.y},
                                                           {"width", box.width},
                                                           {"height", box.height},
                                                           {"fontHeight", twips(box.size)},
                                                           {"fontID", fontId_},
                                                           {"fontName", Value(box.fontName)},
                                                           {"color", static_cast<std::int32_t>(box.rgb)},
                                                           {"multiline", box.multiline},
                                                           {"wordWrap", box.wordWrap},
                                                           {"selectable", false},
                                                           {"text", Value(box.text)}});
  // The align, leading, margin and indent fields are written only when an align is given.
  if (!box.align.empty()) {
    symbol->setField("align", Value(box.align));
    symbol->setField("leading", twips(box.leading));
    for (const char* margin : {"leftMargin", "rightMargin", "indent"}) symbol->setField(margin, 0);
  }
  return add(std::move(symbol));
}

std::int32_t Library::sprite(const std::string& className, const Timeline& timeline) {
  auto symbol = instance(symbolClass("SpriteSymbol"), {{"frames", Value(timeline.build())}});
  if (!className.empty()) symbol->setField("className", Value(className));
  return add(std::move(symbol));
}

// Reads the glyphs in fontCodes_ order, so glyph i belongs to codes[i] and advances[i]. Advances
// are in 1/1024 em, so 0.6 em becomes 614, while ascent and descent use 1/20480 em, so 0.8 becomes
// 16384.
runtime::Ref<runtime::Object> Library::fontSymbol() const {
  auto glyphs = array();
  std::vector<std::int32_t> codes, advances;
  for (char32_t c : fontCodes_) {
    const Glyph& g = font_.glyph(c);
    glyphs->push(Value(g.outline.commands()));
    codes.push_back(static_cast<std::int32_t>(c));
    advances.push_back(static_cast<std::int32_t>(std::lround(g.advance * 1024)));
  }
  auto symbol = instance(symbolClass("FontSymbol"),
                         {{"id", fontId_},
                          {"name", Value(fontName_)},
                          {"ascent", static_cast<std::int32_t>(std::lround(font_.ascent() * kFontMetricUnits))},
                          {"descent", static_cast<std::int32_t>(std::lround(font_.descent() * kFontMetricUnits))},
                          {"leading", 0},
                          {"codes", Value(intArray(codes))},
                          {"advances", Value(intArray(advances))},
                          {"glyphs", Value(glyphs)}});
  return symbol;
}

runtime::Value Library::build(double frameRate, const Timeline& root) {
  auto symbols = runtime::make<runtime::IntMap>();
  // Swaps the constructor's placeholder for the finished font. Characters first used after this
  // call appear only in a later build().
  symbols_[static_cast<std::size_t>(fontId_ - 1)] = fontSymbol();
  // The keys come from each symbol's own id field, which add() sets.
  for (const auto& symbol : symbols_) symbols->set(symbol->getField("id").toInt(), Value(symbol));
  // The root sprite is kept out of symbols_ and takes id 0, which add() never hands out.
  auto rootSymbol = instance(symbolClass("SpriteSymbol"), {{"id", 0}, {"frames", Value(root.build())}});
  return Value(instance("openfl._internal.swf.SWFLite",
                        {{"frameRate", frameRate}, {"root", Value(rootSymbol)}, {"symbols", Value(symbols)}}));
}

}  // namespace demopack
