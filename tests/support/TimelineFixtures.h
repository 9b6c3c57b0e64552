#pragma once
// Small symbol libraries built in code for the timeline and button tests:
// rectangles as shape symbols, sprite symbols with frames, and frame objects
// that create, update and destroy instances.
#include <cstdint>

#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/swf/ShapeCommand.h"
#include "openfl/_internal/symbols/ButtonSymbol.h"
#include "openfl/_internal/symbols/CreationBudget.h"
#include "openfl/_internal/symbols/ShapeSymbol.h"
#include "openfl/_internal/symbols/SpriteSymbol.h"
#include "openfl/_internal/timeline/Frame.h"
#include "openfl/_internal/timeline/FrameObject.h"
#include "openfl/_internal/timeline/FrameObjectType.h"
#include "openfl/display/DisplayObject.h"
#include "openfl/geom/Matrix.h"

namespace support {

class TimelineLibrary {
 public:
  using SWFLite = openfl::_internal::swf::SWFLite;
  using SpriteSymbol = openfl::_internal::symbols::SpriteSymbol;
  using FrameObject = openfl::_internal::timeline::FrameObject;
  using Frame = openfl::_internal::timeline::Frame;

  explicit TimelineLibrary(double frameRate = 24) : swf(SWFLite::create()) { swf->frameRate = frameRate; }

  // A filled rectangle from (0, 0) to (w, h) as shape symbol `id`.
  void rect(std::int32_t id, std::int32_t colour, double w, double h) {
    using openfl::_internal::swf::ShapeCommand;
    auto shape = openfl::_internal::symbols::ShapeSymbol::create();
    auto commands = runtime::make<runtime::Array>();
    for (const auto& c : {ShapeCommand::BeginFill(colour, 1), ShapeCommand::MoveTo(0, 0), ShapeCommand::LineTo(w, 0),
                          ShapeCommand::LineTo(w, h), ShapeCommand::LineTo(0, h), ShapeCommand::LineTo(0, 0),
                          ShapeCommand::EndFill()}) {
      commands->push(runtime::Value(c));
    }
    shape->commands = commands;
    add(id, shape);
  }

  // A sprite symbol `id` with `frames` empty frames.
  runtime::Ref<SpriteSymbol> sprite(std::int32_t id, std::int32_t frames, const char* className = nullptr) {
    auto s = SpriteSymbol::create();
    for (std::int32_t i = 0; i < frames; ++i) s->frames->push(runtime::Value(Frame::create()));
    if (className) s->className = className;
    add(id, s);
    return s;
  }

  static runtime::Ref<Frame> frame(const runtime::Ref<SpriteSymbol>& s, std::int32_t number) {
    return s->frames->get(static_cast<std::size_t>(number - 1)).as<Frame>();
  }

  // Frame objects appended to frame `number` of `s`.
  static runtime::Ref<FrameObject> create(const runtime::Ref<SpriteSymbol>& s, std::int32_t number, std::int32_t id,
                                          std::int32_t symbol, std::int32_t depth) {
    auto o = object(s, number, id, openfl::_internal::timeline::FrameObjectType::CREATE);
    o->symbol = symbol;
    o->depth = depth;
    return o;
  }
  static runtime::Ref<FrameObject> update(const runtime::Ref<SpriteSymbol>& s, std::int32_t number, std::int32_t id) {
    return object(s, number, id, openfl::_internal::timeline::FrameObjectType::UPDATE);
  }
  static void destroy(const runtime::Ref<SpriteSymbol>& s, std::int32_t number, std::int32_t id) {
    object(s, number, id, openfl::_internal::timeline::FrameObjectType::DESTROY);
  }
  static runtime::Ref<openfl::geom::Matrix> at(double x, double y) {
    return openfl::geom::Matrix::create(1, 0, 0, 1, x, y);
  }

  void add(std::int32_t id, const runtime::Ref<openfl::_internal::symbols::SWFSymbol>& symbol) {
    symbol->id = id;
    swf->symbols->set(id, runtime::Value(symbol));
  }

  runtime::Ref<SWFLite> swf;

 private:
  static runtime::Ref<FrameObject> object(const runtime::Ref<SpriteSymbol>& s, std::int32_t number, std::int32_t id,
                                          openfl::_internal::timeline::FrameObjectType::Index type) {
    auto o = FrameObject::create();
    o->id = id;
    o->type = openfl::_internal::timeline::FrameObjectType::value(type);
    frame(s, number)->objects->push(runtime::Value(o));
    return o;
  }
};

// For as long as it lives, an outermost creation gets the whole per-creation
// budget whatever display objects earlier tests of the process still hold:
// the scene's budget would otherwise give it half of what is left.
struct WholeCreationBudget {
  using Budget = openfl::_internal::symbols::CreationBudget;
  WholeCreationBudget() { Budget::setSceneObjects(openfl::display::DisplayObject::alive() + 2 * Budget::kMaxObjects); }
  ~WholeCreationBudget() { Budget::setSceneObjects(Budget::kMaxSceneObjects); }
  WholeCreationBudget(const WholeCreationBudget&) = delete;
  WholeCreationBudget& operator=(const WholeCreationBudget&) = delete;
};

}  // namespace support
