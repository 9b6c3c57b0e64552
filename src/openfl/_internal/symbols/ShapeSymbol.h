#pragma once
// openfl._internal.symbols.ShapeSymbol: a vector shape. The first creation
// replays `commands` onto a new Shape and keeps a copy of that drawing in
// `rendered` (releasing the commands); every later creation copies it.
#include <map>
#include <memory>
#include <tuple>

#include "openfl/_internal/symbols/SWFSymbol.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"

namespace openfl::display {
class Graphics;
class Shape;
struct GradientStops;
}  // namespace openfl::display

namespace openfl::_internal::symbols {

class ShapeSymbol : public SWFSymbol {
 public:
  static runtime::Ref<ShapeSymbol> create();
  static void registerClass();

  runtime::Ref<display::DisplayObject> _createObject(const runtime::Ref<swf::SWFLite>& swf) override;

  // A LineStyle command as a lineStyle call: a null thickness gives no
  // stroke; other null arguments take the drawing's defaults.
  static void replayLineStyle(display::Graphics& graphics, const runtime::EnumValue& command);

  runtime::Ref<runtime::Array> commands;  // of ShapeCommand; null once drawn
  runtime::Ref<display::Shape> rendered;

 private:
  // The stops made so far in one replay, by the arrays they came from: a
  // library that repeats one gradient by back-reference gives every fill
  // the same arrays, and the fills then share one copy of the stops.
  using StopsSeen =
      std::map<std::tuple<const void*, const void*, const void*>, std::shared_ptr<const display::GradientStops>>;
  void replay(display::Graphics& graphics, const runtime::EnumValue& command, const runtime::Ref<swf::SWFLite>& swf,
              StopsSeen& stops);
};

}  // namespace openfl::_internal::symbols
