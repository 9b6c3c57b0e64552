#pragma once
// Large symbol library texts made in code, of the shapes a crafted library
// takes: a timeline of many creations, sprites that double at every level,
// one long run of a large glyph, and one shape of many commands. Each is the
// text a library file would hold, decoded again by the benchmarks.
#include <cstdint>
#include <string>

#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/swf/ShapeCommand.h"
#include "openfl/_internal/symbols/FontSymbol.h"
#include "openfl/_internal/symbols/ShapeSymbol.h"
#include "openfl/_internal/symbols/SpriteSymbol.h"
#include "openfl/_internal/symbols/StaticTextRecord.h"
#include "openfl/_internal/symbols/StaticTextSymbol.h"
#include "openfl/_internal/timeline/Frame.h"
#include "openfl/_internal/timeline/FrameObject.h"
#include "openfl/_internal/timeline/FrameObjectType.h"
#include "openfl/geom/Matrix.h"

namespace bench::libraries {

namespace swf = openfl::_internal::swf;
namespace symbols = openfl::_internal::symbols;
namespace timeline = openfl::_internal::timeline;

inline runtime::Ref<swf::SWFLite> emptyLibrary() {
  auto lib = swf::SWFLite::create();
  lib->frameRate = 24;
  return lib;
}

// Sprite `id` (the root for id 0) with one empty frame.
inline runtime::Ref<symbols::SpriteSymbol> oneFrameSprite(const runtime::Ref<swf::SWFLite>& lib, std::int32_t id) {
  auto s = symbols::SpriteSymbol::create();
  s->id = id;
  s->frames->push(runtime::Value(timeline::Frame::create()));
  if (id) lib->symbols->set(id, runtime::Value(s));
  else lib->root = s;
  return s;
}

inline void createIn(const runtime::Ref<symbols::SpriteSymbol>& s, std::int32_t id, std::int32_t symbol,
                     std::int32_t depth) {
  auto o = timeline::FrameObject::create();
  o->id = id;
  o->symbol = symbol;
  o->depth = depth;
  o->type = timeline::FrameObjectType::value(timeline::FrameObjectType::CREATE);
  o->matrix = openfl::geom::Matrix::create(1, 0, 0, 1, id % 400, id % 300);
  s->frames->get(0).as<timeline::Frame>()->objects->push(runtime::Value(o));
}

inline void addSquare(const runtime::Ref<swf::SWFLite>& lib, std::int32_t id) {
  auto shape = symbols::ShapeSymbol::create();
  shape->id = id;
  shape->commands = runtime::make<runtime::Array>();
  for (const auto& c : {swf::ShapeCommand::BeginFill(0xE05A47, 1), swf::ShapeCommand::MoveTo(0, 0),
                        swf::ShapeCommand::LineTo(8, 0), swf::ShapeCommand::LineTo(8, 8), swf::ShapeCommand::LineTo(0, 8),
                        swf::ShapeCommand::EndFill()}) {
    shape->commands->push(runtime::Value(c));
  }
  lib->symbols->set(id, runtime::Value(shape));
}

// A root timeline whose one frame creates `creates` squares, each at a depth of its own.
inline std::string manyCreates(std::int32_t creates) {
  auto lib = emptyLibrary();
  addSquare(lib, 1);
  auto root = oneFrameSprite(lib, 0);
  for (std::int32_t i = 1; i <= creates; ++i) createIn(root, i, 1, i);
  return lib->serialize().str();
}

// Sprite k places sprite k-1 twice, `levels` deep, over a square: 2^levels objects unbounded.
inline std::string doubling(std::int32_t levels) {
  auto lib = emptyLibrary();
  addSquare(lib, 1);
  createIn(oneFrameSprite(lib, 100), 1, 1, 1);
  for (std::int32_t level = 1; level <= levels; ++level) {
    auto s = oneFrameSprite(lib, 100 + level);
    createIn(s, 1, 100 + level - 1, 1);
    createIn(s, 2, 100 + level - 1, 2);
  }
  createIn(oneFrameSprite(lib, 0), 1, 100 + levels, 1);
  return lib->serialize().str();
}

// One static text record of `glyphs` glyphs, all the one glyph of a font
// whose outline has `commands` commands.
inline std::string longGlyphRun(std::int32_t glyphs, std::int32_t commands) {
  auto lib = emptyLibrary();
  auto font = symbols::FontSymbol::create();
  font->id = 2;
  font->codes = runtime::make<runtime::IntArray>(std::vector<std::int32_t>{'A'});
  auto outline = runtime::make<runtime::Array>();
  outline->push(runtime::Value(swf::ShapeCommand::BeginFill(0, 1)));
  outline->push(runtime::Value(swf::ShapeCommand::MoveTo(0, 0)));
  for (std::int32_t i = 2; i < commands - 1; ++i) outline->push(runtime::Value(swf::ShapeCommand::LineTo(i % 1024, i % 512)));
  outline->push(runtime::Value(swf::ShapeCommand::EndFill()));
  font->glyphs = runtime::make<runtime::Array>(std::vector<runtime::Value>{runtime::Value(outline)});
  lib->symbols->set(2, runtime::Value(font));
  auto record = symbols::StaticTextRecord::create();
  record->fontID = runtime::Value(2);
  record->fontHeight = 240;
  record->glyphs = runtime::make<runtime::IntArray>(std::vector<std::int32_t>(static_cast<std::size_t>(glyphs), 0));
  record->advances = runtime::make<runtime::IntArray>(std::vector<std::int32_t>(static_cast<std::size_t>(glyphs), 20));
  auto text = symbols::StaticTextSymbol::create();
  text->id = 3;
  text->records = runtime::make<runtime::Array>();
  text->records->push(runtime::Value(record));
  lib->symbols->set(3, runtime::Value(text));
  createIn(oneFrameSprite(lib, 0), 1, 3, 1);
  return lib->serialize().str();
}

// One shape of `commands` commands, placed once by the root.
inline std::string bigShape(std::int32_t commands) {
  auto lib = emptyLibrary();
  auto shape = symbols::ShapeSymbol::create();
  shape->id = 1;
  shape->commands = runtime::make<runtime::Array>();
  shape->commands->push(runtime::Value(swf::ShapeCommand::BeginFill(0x3C6E9F, 1)));
  shape->commands->push(runtime::Value(swf::ShapeCommand::MoveTo(0, 0)));
  for (std::int32_t i = 2; i < commands - 1; ++i) {
    shape->commands->push(runtime::Value(swf::ShapeCommand::LineTo((i * 7) % 450, (i * 13) % 450)));
  }
  shape->commands->push(runtime::Value(swf::ShapeCommand::EndFill()));
  lib->symbols->set(1, runtime::Value(shape));
  createIn(oneFrameSprite(lib, 0), 1, 1, 1);
  return lib->serialize().str();
}

}  // namespace bench::libraries
