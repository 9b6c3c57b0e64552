/*
 * Tests SWFLite's text format and its reader. Small helpers build hand-written texts from tokens:
 * `y` for strings, `c` for instances, and `library` for a whole library whose symbol 1 is given.
 * One graph holding every symbol kind checks that a round trip keeps both values and shared
 * references. Other tests pin how the reader handles partial or mistyped fields, which messages it
 * raises, how old package names resolve to current classes and enums, how one read's memoizing
 * resolver answers, and lookups by linkage name. Dumps from ValuePrinter are the common measure,
 * and they follow each class's declared field order.
 */
#include "openfl/_internal/swf/SWFLite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "openfl/_internal/swf/FilterType.h"
#include "openfl/_internal/swf/ShapeCommand.h"
#include "openfl/_internal/symbols/BitmapSymbol.h"
#include "openfl/_internal/symbols/ButtonSymbol.h"
#include "openfl/_internal/symbols/DynamicTextSymbol.h"
#include "openfl/_internal/symbols/FontSymbol.h"
#include "openfl/_internal/symbols/ShapeSymbol.h"
#include "openfl/_internal/symbols/SpriteSymbol.h"
#include "openfl/_internal/symbols/StaticTextRecord.h"
#include "openfl/_internal/symbols/StaticTextSymbol.h"
#include "openfl/_internal/timeline/Frame.h"
#include "openfl/_internal/timeline/FrameObject.h"
#include "openfl/_internal/timeline/FrameObjectType.h"
#include "runtime/Serializer.h"
#include "serialization/ValuePrinter.h"

namespace swf = openfl::_internal::swf;
namespace symbols = openfl::_internal::symbols;
namespace timeline = openfl::_internal::timeline;
using runtime::Ref;
using runtime::Value;
using swf::ShapeCommand;
using swf::SWFLite;

namespace {

// A string token of the format.
std::string y(std::string_view s) { return "y" + std::to_string(s.size()) + ":" + std::string(s); }
// An instance token with the given fields (already written as key value pairs).
std::string c(std::string_view cls, const std::string& fields) { return "c" + y(cls) + fields + "g"; }
// A library text whose symbol 1 is `symbol`.
std::string library(const std::string& symbol) {
  // Builds `c` SWFLite with frameRate `d24`; `q` opens the symbols map, `:1` gives key 1, then
  // comes the symbol, and `h` closes the map. For example, `y("id")` is "y2:id".
  return c("openfl._internal.swf.SWFLite", y("frameRate") + "d24" + y("symbols") + "q:1" + symbol + "h");
}

// The decoded library's symbol 1, or the reader's message.
Value firstSymbol(const std::string& text) {
  Ref<SWFLite> swf = SWFLite::unserialize(runtime::String(text));
  // `unserialize` returns null when the text decodes to something other than an SWFLite; that case
  // is mapped to a string so the dump shows it.
  if (!swf) return Value("not a library");
  return swf->symbols->get(1);
}

std::string decodeError(const std::string& text) {
  try {
    SWFLite::unserialize(runtime::String(text));
  } catch (const runtime::Error& e) {
    // Reader failures arrive as `runtime::Error`, and the carried value's text is the message the
    // tests compare.
    return e.value().text();
  }
  return "no error";
}

std::string dump(const Value& v) { return serialization::ValuePrinter::toString(v); }

Ref<symbols::FontSymbol> font() {
  auto f = symbols::FontSymbol::create();
  f->id = 3;
  f->name = "k8x12L";
  f->ascent = 16384;
  // There is one code and one glyph, so the code's index lines up with the glyph at index 0 used
  // by the static text record below.
  f->codes = runtime::make<runtime::IntArray>(std::vector<std::int32_t>{65});
  auto outline = runtime::make<runtime::Array>();
  outline->push(Value(ShapeCommand::BeginFill(0, 1)));
  outline->push(Value(ShapeCommand::MoveTo(0, -512)));
  outline->push(Value(ShapeCommand::CurveTo(1, 2, 3, 4)));
  outline->push(Value(ShapeCommand::EndFill()));
  f->glyphs = runtime::make<runtime::Array>(std::vector<Value>{Value(outline)});
  return f;
}

// One symbol of every kind, a timeline that places two of them, shared objects.
Ref<SWFLite> everyKind() {
  auto lib = SWFLite::create();
  lib->frameRate = 24;
  // Sets the id and, when given, the class name, then stores the symbol under that same id, so
  // `symbols->get(id)` returns it.
  auto put = [&](const Ref<symbols::SWFSymbol>& s, std::int32_t id, const char* name) {
    s->id = id;
    if (name) s->className = name;
    lib->symbols->set(id, Value(s));
  };
  auto shape = symbols::ShapeSymbol::create();
  shape->commands = runtime::make<runtime::Array>();
  // The same matrix object is used in two commands and in the frame placement, which gives the
  // round trip shared objects to preserve.
  auto m = openfl::geom::Matrix::create(1, 0, 0, 1, 5, 6);
  // Bitmap id 2 refers to the bitmap symbol stored below.
  shape->commands->push(Value(ShapeCommand::BeginBitmapFill(2, m, true, false)));
  shape->commands->push(Value(ShapeCommand::LineStyle(Value(1.5), Value(0xFF0000), Value(), Value(true))));
  shape->commands->push(Value(ShapeCommand::BeginGradientFill(
      Value(1), runtime::make<runtime::IntArray>(std::vector<std::int32_t>{0xFF, 0xFF00}),
      runtime::make<runtime::FloatArray>(std::vector<double>{1, 0.5}),
      runtime::make<runtime::IntArray>(std::vector<std::int32_t>{0, 255}), m, Value(), Value(), 0)));
  shape->commands->push(Value(ShapeCommand::LineTo(7.5, -2)));
  put(shape, 1, "Shape");
  auto bitmap = symbols::BitmapSymbol::create();
  bitmap->path = "images/a.png";
  bitmap->alpha = "images/a_alpha.png";
  bitmap->smooth = Value(false);
  put(bitmap, 2, "Bitmap");
  put(font(), 3, nullptr);
  auto text = symbols::DynamicTextSymbol::create();
  text->fontName = "k8x12L";
  text->fontHeight = 240;
  text->leftMargin = Value(40);
  text->text = "hello";
  put(text, 4, nullptr);
  auto stat = symbols::StaticTextSymbol::create();
  stat->matrix = openfl::geom::Matrix::create(1, 0, 0, 1, 10, 20);
  auto record = symbols::StaticTextRecord::create();
  record->fontID = Value(3);
  record->glyphs = runtime::make<runtime::IntArray>(std::vector<std::int32_t>{0});
  stat->records = runtime::make<runtime::Array>(std::vector<Value>{Value(record)});
  put(stat, 5, nullptr);

  auto sprite = symbols::SpriteSymbol::create();
  auto place = timeline::FrameObject::create();
  place->type = timeline::FrameObjectType::value(timeline::FrameObjectType::CREATE);
  place->symbol = 1;
  place->depth = 1;
  place->matrix = m;
  place->filters = runtime::make<runtime::Array>(std::vector<Value>{Value(swf::FilterType::BlurFilter(4, 4, 1))});
  auto frame = timeline::Frame::create();
  frame->label = "start";
  frame->objects->push(Value(place));
  // The same frame is pushed twice; after decoding, the two entries must still be one object.
  sprite->frames->push(Value(frame));
  sprite->frames->push(Value(frame));
  put(sprite, 6, "Clip");
  auto button = symbols::ButtonSymbol::create();
  button->upState = sprite;
  button->hitState = sprite;
  put(button, 7, "Button");
  // The sprite is also the root and both states of the button, which makes three more references
  // to a single object.
  lib->root = sprite;
  return lib;
}

TEST(SWFLite, EveryKindDecodesBackToTheSameGraph) {
  Ref<SWFLite> original = everyKind();
  std::string text = original->serialize().str();
  Ref<SWFLite> back = SWFLite::unserialize(runtime::String(text));
  ASSERT_TRUE(back);
  EXPECT_EQ(dump(Value(back)), dump(Value(original)));
  // A library read from text has no loader until a SWFLiteLibrary loads it.
  EXPECT_TRUE(back->get_library() == nullptr);

  // Shared objects stay shared: the frame, the root and the button's states.
  auto sprite = back->symbols->get(6).as<symbols::SpriteSymbol>();
  ASSERT_TRUE(sprite && sprite->frames);
  EXPECT_EQ(back->root, sprite);
  // Identity comparisons, not dumps: equal dumps alone would not show that sharing survived.
  EXPECT_EQ(sprite->frames->get(0).objectValue(), sprite->frames->get(1).objectValue());
  EXPECT_EQ(back->symbols->get(7).as<symbols::ButtonSymbol>()->hitState, sprite);
  auto place = sprite->frames->get(0).as<timeline::Frame>()->objects->get(0).as<timeline::FrameObject>();
  EXPECT_TRUE(timeline::FrameObjectType::is(place->type, timeline::FrameObjectType::CREATE));
  EXPECT_EQ(swf::FilterType::of(place->filters->get(0))->index, swf::FilterType::BLUR_FILTER);
}

TEST(SWFLite, PrintsAsItsWholeGraphWithFieldsInDeclarationOrder) {
  auto lib = SWFLite::create();
  lib->frameRate = 24;
  auto bitmap = symbols::BitmapSymbol::create();
  bitmap->id = 2;
  bitmap->path = "a.png";
  lib->symbols->set(2, Value(bitmap));
  Ref<SWFLite> back = SWFLite::unserialize(lib->serialize());
  // Numbers such as frameRate print as floats (24.0). Fields left unset print as null, and the map
  // prints its int keys.
  EXPECT_EQ(dump(Value(back)),
            "openfl._internal.swf.SWFLite{frameRate: 24.0, library: null, root: null, symbols: "
            "IntMap{2: openfl._internal.symbols.BitmapSymbol{className: null, id: 2, alpha: null, path: \"a.png\", "
            "smooth: null}}}");
}

// What each class declares, in order: the text's field names and the dump's order.
TEST(SWFLite, ClassesDeclareTheirFieldsInOrder) {
  struct Case {
    const char* cls;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"openfl._internal.swf.SWFLite", {"frameRate", "library", "root", "symbols"}},
      {"openfl._internal.symbols.SWFSymbol", {"className", "id"}},
      {"openfl._internal.symbols.SpriteSymbol", {"className", "id", "baseClassName", "frames"}},
      {"openfl._internal.symbols.ShapeSymbol", {"className", "id", "commands", "rendered"}},
      {"openfl._internal.symbols.BitmapSymbol", {"className", "id", "alpha", "path", "smooth"}},
      {"openfl._internal.symbols.ButtonSymbol", {"className", "id", "downState", "hitState", "overState", "upState"}},
      {"openfl._internal.symbols.DynamicTextSymbol",
       {"className", "id", "align", "border", "color", "fontHeight", "fontID", "fontName", "height", "html", "indent",
        "input", "leading", "leftMargin", "multiline", "password", "rightMargin", "selectable", "text", "width",
        "wordWrap", "x", "y"}},
      {"openfl._internal.symbols.StaticTextSymbol", {"className", "id", "matrix", "records", "rendered"}},
      {"openfl._internal.symbols.StaticTextRecord",
       {"advances", "color", "fontHeight", "fontID", "glyphs", "offsetX", "offsetY"}},
      {"openfl._internal.symbols.FontSymbol",
       {"className", "id", "advances", "ascent", "bold", "codes", "descent", "glyphs", "italic", "leading", "name"}},
      {"openfl._internal.timeline.Frame", {"label", "objects", "scriptSource", "script"}},
      {"openfl._internal.timeline.FrameObject",
       {"blendMode", "cacheAsBitmap", "clipDepth", "colorTransform", "depth", "filters", "id", "matrix", "name",
        "symbol", "type", "visible"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    const runtime::ClassInfo* cls = runtime::registry().findClass(c.cls);
    ASSERT_TRUE(cls);
    std::vector<std::string> names;
    // `allFields` lists inherited fields first; for example, each symbol begins with SWFSymbol's
    // className and id.
    for (const runtime::FieldInfo* f : cls->allFields()) names.push_back(f->name);
    EXPECT_EQ(names, c.fields);
    EXPECT_TRUE(cls->hasConstructor());
  }
  auto ctors = [](const char* e) { return runtime::registry().findEnum(e)->constructorNames(); };
  // Constructor order matters because enum values can be written by index, as the DESTROY case
  // below shows with index 2.
  EXPECT_EQ(ctors("openfl._internal.timeline.FrameObjectType"), (std::vector<std::string>{"CREATE", "UPDATE", "DESTROY"}));
  EXPECT_EQ(ctors("openfl._internal.swf.ShapeCommand"),
            (std::vector<std::string>{"BeginBitmapFill", "BeginFill", "BeginGradientFill", "CurveTo", "EndFill",
                                      "LineStyle", "LineTo", "MoveTo"}));
  EXPECT_EQ(ctors("openfl._internal.swf.FilterType"),
            (std::vector<std::string>{"BlurFilter", "ColorMatrixFilter", "DropShadowFilter", "GlowFilter"}));
}

// Texts as a conversion tool writes them, including what it may leave out.
TEST(SWFLite, DecodesLiteralTexts) {
  const std::string sprite = "openfl._internal.symbols.SpriteSymbol";
  const std::string shape = "openfl._internal.symbols.ShapeSymbol";
  const std::string shapeCommand = "openfl._internal.swf.ShapeCommand";
  const std::string frameObject = "openfl._internal.timeline.FrameObject";
  const std::string text = "openfl._internal.symbols.StaticTextSymbol";
  struct Case {
    const char* name;
    std::string symbol;
    const char* field;  // the field of the symbol to compare, or null for the symbol
    std::string expected;
  };
  const Case cases[] = {
      {"a sprite without frames has null frames", c(sprite, y("id") + "i1"), nullptr,
       sprite + "{className: null, id: 1, baseClassName: null, frames: null}"},
      {"a matrix with only tx and ty is not the identity",
       c(text, y("matrix") + c("openfl.geom.Matrix", y("tx") + "d1.5" + y("ty") + "i2")), "matrix",
       "openfl.geom.Matrix{a: 0.0, b: 0.0, c: 0.0, d: 0.0, tx: 1.5, ty: 2.0}"},
      {"older package paths find the classes", c(text, y("matrix") + c("openfl._legacy.geom.Matrix", y("a") + "i1")),
       "matrix", "openfl.geom.Matrix{a: 1.0, b: 0.0, c: 0.0, d: 0.0, tx: 0.0, ty: 0.0}"},
      {"a map where a matrix belongs leaves it null", c(text, y("matrix") + "q:1zh"), "matrix", "null"},
      {"a float depth truncates", c(frameObject, y("depth") + "d5.7"), "depth", "5"},
      {"a type of another enum is null", c(frameObject, y("type") + "w" + y(shapeCommand) + y("EndFill") + ":0"),
       "type", "null"},
      {"a type that is no enum value is null", c(frameObject, y("type") + "i1"), "type", "null"},
      {"a type by index", c(frameObject, y("type") + "j" + y("openfl._internal.timeline.FrameObjectType") + ":2:0"),
       "type", "openfl._internal.timeline.FrameObjectType.DESTROY"},
      {"enum arguments convert to their types",
       c(shape, y("commands") + "a" + "w" + y("openfl._v2._internal.swf.ShapeCommand") + y("MoveTo") + ":2i1i2" +
                    "w" + y(shapeCommand) + y("BeginBitmapFill") + ":4d2.9oy1:ai1gi3z" + "h"),
       "commands",
       "[openfl._internal.swf.ShapeCommand.MoveTo(1.0, 2.0), "
       "openfl._internal.swf.ShapeCommand.BeginBitmapFill(2, null, true, false)]"},
      {"LineStyle keeps its arguments as written",
       c(shape, y("commands") + "a" + "w" + y(shapeCommand) + y("LineStyle") + ":8nd0.5ni1y4:nonennnh"), "commands",
       "[openfl._internal.swf.ShapeCommand.LineStyle(null, 0.5, null, 1, \"none\", null, null, null)]"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Value symbol = firstSymbol(library(k.symbol));
    EXPECT_EQ(dump(k.field ? runtime::getField(symbol, k.field) : symbol), k.expected);
  }
}

TEST(SWFLite, EndFillIsOneSharedValue) {
  // A `w` token names the enum and constructor, and `:0` means no arguments.
  std::string endFill = "w" + y("openfl._internal.swf.ShapeCommand") + y("EndFill") + ":0";
  Value commands = runtime::getField(
      firstSymbol(library(c("openfl._internal.symbols.ShapeSymbol", y("commands") + "a" + endFill + endFill + "h"))),
      "commands");
  auto array = commands.as<runtime::Array>();
  ASSERT_TRUE(array);
  // Both decoded EndFill values are the one object that `ShapeCommand::EndFill()` returns, not two
  // equal copies.
  EXPECT_EQ(array->get(0).objectValue(), ShapeCommand::EndFill());
  EXPECT_EQ(array->get(1).objectValue(), ShapeCommand::EndFill());
}

TEST(SWFLite, DecodingErrorsAreTheReaders) {
  const std::string shapeCommand = "openfl._internal.swf.ShapeCommand";
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"MoveTo with one argument",
       library(c("openfl._internal.symbols.ShapeSymbol",
                 y("commands") + "a" + "w" + y(shapeCommand) + y("MoveTo") + ":1i1" + "h")),
       "Invalid number of constructor arguments for openfl._internal.swf.ShapeCommand.MoveTo"},
      {"an unknown class keeps the name as written", library(c("openfl._legacy.display.Nothing", "")),
       "Class not found openfl._legacy.display.Nothing"},
      {"an unknown enum", library("w" + y("openfl._v2.Nothing") + y("A") + ":0"), "Enum not found openfl._v2.Nothing"},
      {"a field the class lacks", library(c("openfl._internal.symbols.BitmapSymbol", y("colour") + "i1")),
       "Invalid field:colour"},
      {"a text cut inside the library", "c" + y("openfl._internal.swf.SWFLite") + y("frameRate") + "d24",
       "Invalid object"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(decodeError(k.text), k.expected);
  }
}

TEST(SWFLite, TopValueMustBeALibrary) {
  // A null string, a plain integer and an instance of another class all yield null instead of
  // throwing.
  EXPECT_FALSE(SWFLite::unserialize(runtime::String()));
  EXPECT_FALSE(SWFLite::unserialize("i5"));
  EXPECT_FALSE(SWFLite::unserialize(runtime::String(c("openfl._internal.symbols.SpriteSymbol", ""))));
  Ref<SWFLite> bare = SWFLite::unserialize(runtime::String(c("openfl._internal.swf.SWFLite", "")));
  ASSERT_TRUE(bare);
  // A library with no fields keeps `symbols` null, and every lookup on it must return false or
  // null instead of dereferencing that map.
  EXPECT_FALSE(bare->symbols);
  EXPECT_FALSE(bare->hasSymbol("Clip"));
  EXPECT_FALSE(bare->createMovieClip("Clip"));
  EXPECT_FALSE(bare->createMovieClip(""));
}

TEST(SWFLite, ResolversFallBackToOlderPathsAndKeepClassesAndEnumsApart) {
  auto cls = [](const char* n) {
    auto c = SWFLite::resolveClass(n);
    return c ? c->info->name() : std::string("null");
  };
  auto en = [](const char* n) {
    auto e = SWFLite::resolveEnum(n);
    return e ? e->info->name() : std::string("null");
  };
  // Both the `openfl._legacy.` and the `openfl._v2.` prefixes fall back to the current package.
  EXPECT_EQ(cls("openfl._legacy.geom.Matrix"), "openfl.geom.Matrix");
  EXPECT_EQ(cls("openfl._v2._internal.swf.SWFLite"), "openfl._internal.swf.SWFLite");
  // A name that resolves only to an enum gives null from resolveClass, and a class name gives null
  // from resolveEnum.
  EXPECT_EQ(cls("openfl._internal.swf.ShapeCommand"), "null");
  EXPECT_EQ(en("openfl._v2._internal.swf.ShapeCommand"), "openfl._internal.swf.ShapeCommand");
  EXPECT_EQ(en("openfl._legacy._internal.timeline.FrameObjectType"), "openfl._internal.timeline.FrameObjectType");
  EXPECT_EQ(en("openfl.geom.Matrix"), "null");
  // The third step maps the name as given, not the result of the second.
  EXPECT_EQ(cls("openfl._legacy._v2.geom.Matrix"), "null");
}

// The resolver of one read remembers its answers; they stay those of the two
// static functions, whether a name comes again as the same string, as an
// equal one, or as a non-string argument, and classes and enums stay apart.
TEST(SWFLite, ResolverOfOneReadAnswersAsTheStaticFunctions) {
  // One resolver object corresponds to one read. Its two members are called by name, just as the
  // reader would call them.
  Value resolver = SWFLite::resolver();
  auto nameOf = [](const Value& answer) {
    if (auto c = answer.as<runtime::ClassObject>()) return c->info->name();
    if (auto e = answer.as<runtime::EnumObject>()) return e->info->name();
    return answer.text();
  };
  const runtime::String legacyMatrix("openfl._legacy.geom.Matrix");
  const runtime::String command("openfl._v2._internal.swf.ShapeCommand");
  struct Case {
    const char* member;
    Value name;
    std::string expected;
  };
  const Case cases[] = {
      {"resolveClass", Value(legacyMatrix), "openfl.geom.Matrix"},
      {"resolveClass", Value(legacyMatrix), "openfl.geom.Matrix"},
      {"resolveClass", Value("openfl._legacy.geom.Matrix"), "openfl.geom.Matrix"},
      {"resolveEnum", Value(legacyMatrix), "null"},
      {"resolveClass", Value(command), "null"},
      {"resolveEnum", Value(command), "openfl._internal.swf.ShapeCommand"},
      {"resolveEnum", Value(command), "openfl._internal.swf.ShapeCommand"},
      {"resolveClass", Value(), "null"},
      {"resolveClass", Value(5), "null"},
      {"resolveClass", Value("No.Such.Class"), "null"},
      {"resolveClass", Value("No.Such.Class"), "null"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.member) + " " + k.name.text());
    EXPECT_EQ(nameOf(runtime::callMethod(resolver, k.member, {k.name})), k.expected);
  }
  // More names in turn than the memo keeps by identity: each still finds its own answer.
  std::vector<runtime::String> names;
  for (const char* n : {"openfl.geom.Matrix", "openfl._internal.swf.SWFLite", "openfl._internal.timeline.Frame",
                        "openfl._internal.timeline.FrameObject", "openfl._internal.symbols.ShapeSymbol",
                        "openfl._internal.symbols.SpriteSymbol", "openfl._internal.symbols.BitmapSymbol",
                        "openfl._internal.symbols.FontSymbol", "openfl._internal.symbols.ButtonSymbol"}) {
    names.emplace_back(n);
  }
  // Three rounds cycle the names so remembered entries must be looked up again, not only when
  // first answered.
  for (int round = 0; round < 3; ++round) {
    for (const runtime::String& n : names) {
      EXPECT_EQ(nameOf(runtime::callMethod(resolver, "resolveClass", {Value(n)})), n.str());
    }
  }
}

TEST(SWFLite, LookupsByLinkageName) {
  Ref<SWFLite> lib = everyKind();
  // Lookups go by className; the font and text symbols have none and so are not reachable this
  // way.
  for (const char* name : {"Shape", "Bitmap", "Clip", "Button"}) EXPECT_TRUE(lib->hasSymbol(name)) << name;
  EXPECT_FALSE(lib->hasSymbol("Nothing"));
  // createMovieClip returns null for names of non-sprite symbols and for unknown names.
  EXPECT_FALSE(lib->createMovieClip("Shape"));
  EXPECT_FALSE(lib->createMovieClip("Bitmap"));
  EXPECT_FALSE(lib->createMovieClip("Nothing"));
  EXPECT_TRUE(lib->createButton("Button").isNull());
  // By name, as the asset layer reaches them.
  EXPECT_TRUE(runtime::callMethod(Value(lib), "hasSymbol", {Value("Clip")}).boolValue());
  auto unserialize = runtime::getStatic(runtime::registry().findClass("openfl._internal.swf.SWFLite"), "unserialize");
  // The static `unserialize`, reached by name, accepts the text from `serialize` and returns an
  // SWFLite.
  EXPECT_TRUE(runtime::callValue(unserialize, {Value(lib->serialize())}).as<SWFLite>());
}

}  // namespace
