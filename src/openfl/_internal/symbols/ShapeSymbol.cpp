/*
 * Turns a vector shape symbol into a Shape display object. The first creation that the context
 * allows replays the stored ShapeCommand values onto the new Shape's Graphics, one Graphics call
 * per command, then keeps a copy of the drawing in rendered; later creations copy rendered instead
 * of replaying. Bitmap fills are resolved through the library's bitmap symbols, and gradient stops
 * are shared between fills built from the same arrays.
 */
#include "openfl/_internal/symbols/ShapeSymbol.h"


#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/swf/SWFLiteLibrary.h"
#include "openfl/_internal/swf/ShapeCommand.h"
#include "openfl/_internal/symbols/BitmapSymbol.h"
#include "openfl/_internal/symbols/CreationContext.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/Shape.h"
#include "runtime/ClassBuilder.h"

namespace openfl::_internal::symbols {

using runtime::Ref;
using runtime::Value;
using swf::ShapeCommand;

namespace {

// Reads argument i as an optional, so a null argument reaches the Graphics call as an empty
// optional and the call uses its own default.
template <class T>
std::optional<T> optionalArg(const runtime::EnumValue& command, std::size_t i) {
  return runtime::Convert<std::optional<T>>::from(command.arg(i));
}

}  // namespace

Ref<ShapeSymbol> ShapeSymbol::create() { return runtime::make<ShapeSymbol>(); }

Ref<display::DisplayObject> ShapeSymbol::_createObject(const Ref<swf::SWFLite>& swf) {
  // The Scope ties this creation to its CreationContext; when takeObject refuses, no Shape is made
  // and the placement receives null.
  CreationContext::Scope creation(*this);
  if (!creation->takeObject()) return nullptr;
  auto shape = display::Shape::create();
  Ref<display::Graphics> graphics = shape->get_graphics();
  // Once rendered is kept, commands has been released, so copying rendered is the only way left to
  // draw the shape.
  if (rendered) {
    graphics->copyFrom(rendered->get_graphics());
    return shape;
  }
  if (commands) {
    StopsSeen stops;
    for (const Value& item : commands->items) {
      // Replay stops when the drawing has no room; the shape keeps what was drawn up to that
      // point.
      if (!graphics->hasRoom()) break;
      // Items that are not ShapeCommand values are skipped.
      if (auto command = ShapeCommand::of(item)) replay(*graphics, *command, swf, stops);
    }
  }
  // The copy shares the drawing's commands; one that the scene's budget
  // refused is made again by a later creation.
  rendered = display::Shape::create();
  rendered->get_graphics()->copyFrom(graphics);
  // Commands are released only when the copy holds as many commands as the drawing: a drawing of
  // 40 commands whose copy holds 12 drops rendered and keeps commands for the next creation.
  if (rendered->get_graphics()->commands().size() == graphics->commands().size()) {
    commands = nullptr;
  } else {
    rendered = nullptr;
  }
  return shape;
}

void ShapeSymbol::replayLineStyle(display::Graphics& graphics, const runtime::EnumValue& command) {
  // The thickness, argument 0, decides the stroke; with it null the remaining arguments are not
  // read.
  if (command.arg(0).isNull()) {
    graphics.lineStyle();
    return;
  }
  // The eight arguments are passed by position, each as an optional that may be empty.
  graphics.lineStyle(optionalArg<double>(command, 0), optionalArg<std::int32_t>(command, 1),
                     optionalArg<double>(command, 2), optionalArg<bool>(command, 3),
                     optionalArg<display::LineScaleMode>(command, 4), optionalArg<display::CapsStyle>(command, 5),
                     optionalArg<display::JointStyle>(command, 6), optionalArg<double>(command, 7));
}

// Arguments were converted to their types when the command was made.
void ShapeSymbol::replay(display::Graphics& graphics, const runtime::EnumValue& command, const Ref<swf::SWFLite>& swf,
                         StopsSeen& stops) {
  // Coordinates and alphas are read as floats.
  auto num = [&](std::size_t i) { return command.arg(i).toFloat(); };
  switch (command.index) {
    // Argument 0 is the colour as an integer, argument 1 its alpha.
    case ShapeCommand::BEGIN_FILL: graphics.beginFill(command.arg(0).toInt(), num(1)); break;
    case ShapeCommand::BEGIN_BITMAP_FILL: {
      // A fill whose bitmap the library lacks (or whose id names no bitmap
      // symbol) begins nothing; the following commands still draw.
      auto bitmap = swf && swf->symbols ? swf->symbols->get(command.arg(0).toInt()).as<BitmapSymbol>() : nullptr;
      Ref<lime::graphics::Image> image = bitmap ? BitmapSymbol::imageOf(swf, bitmap->path) : nullptr;
      if (!image) break;
      // Argument 1 is the matrix and arguments 2 and 3 are flags.
      graphics.beginBitmapFill(display::BitmapData::fromImage(image), command.arg(1).as<geom::Matrix>(),
                               command.arg(2).toBool(), command.arg(3).toBool());
      break;
    }
    case ShapeCommand::BEGIN_GRADIENT_FILL: {
      auto colors = command.arg(1).as<runtime::IntArray>();
      auto alphas = command.arg(2).as<runtime::FloatArray>();
      auto ratios = command.arg(3).as<runtime::IntArray>();
      // Keyed by the identities of the three arrays, not their contents: fills with equal values
      // in distinct arrays get separate stops, while a fill reusing the same three arrays gets the
      // first GradientStops made.
      auto& shared = stops[{colors.get(), alphas.get(), ratios.get()}];
      // An empty entry means these arrays were not seen yet in this replay.
      if (!shared) shared = display::GradientStops::of(colors, alphas, ratios);
      // Arguments 0, 5 and 6 may be null and pass as empty optionals.
      graphics.beginGradientFill(optionalArg<display::GradientType>(command, 0), shared,
                                 command.arg(4).as<geom::Matrix>(), optionalArg<display::SpreadMethod>(command, 5),
                                 optionalArg<display::InterpolationMethod>(command, 6), num(7));
      break;
    }
    case ShapeCommand::CURVE_TO: graphics.curveTo(num(0), num(1), num(2), num(3)); break;
    case ShapeCommand::END_FILL: graphics.endFill(); break;
    case ShapeCommand::LINE_STYLE: replayLineStyle(graphics, command); break;
    case ShapeCommand::LINE_TO: graphics.lineTo(num(0), num(1)); break;
    case ShapeCommand::MOVE_TO: graphics.moveTo(num(0), num(1)); break;
    // Unknown command kinds draw nothing.
    default: break;
  }
}

// rendered stays null until a creation keeps a complete copy.
void ShapeSymbol::registerClass() {
  runtime::ClassBuilder<ShapeSymbol>("openfl._internal.symbols.ShapeSymbol")
      .base<SWFSymbol>()
      .constructor(&ShapeSymbol::create)
      .field("commands", &ShapeSymbol::commands)
      .field("rendered", &ShapeSymbol::rendered);
}

}  // namespace openfl::_internal::symbols
