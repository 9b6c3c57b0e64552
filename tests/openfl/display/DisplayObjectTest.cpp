/*
 * Pixel tests that each display object kind that draws itself applies alpha, filters, blend mode
 * and mask the same way a Sprite wrapping the same content does. drawn() builds a 60×60 stage over
 * a grey ground, applies an effect to the object, renders, and returns the frame's pixels row by
 * row. Each kind is then compared against that Sprite-wrapped reference, and firstDifference()
 * reports the first mismatched pixel as (x, y). The content helpers all place their drawing over
 * the same 30×30 area at (10, 10), so one mask and one scene suit every kind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "openfl/_internal/renderer/cairo/CairoRenderer.h"
#include "openfl/display/Bitmap.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/MovieClip.h"
#include "openfl/display/Shape.h"
#include "openfl/display/SimpleButton.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"
#include "openfl/filters/GlowFilter.h"
#include "openfl/geom/Rectangle.h"
#include "openfl/text/TextField.h"
#include "support/Pixels.h"

using namespace openfl::display;
using runtime::Ref;

namespace {

using support::hex;

// By default this draws a 30×30 square at (10, 10), the area every kind covers.
void fillSquare(Graphics& g, std::int32_t colour, double x = 10, double y = 10, double side = 30) {
  g.beginFill(colour);
  g.drawRect(x, y, side, side);
  g.endFill();
}

Ref<Shape> square(std::int32_t colour) {
  auto s = Shape::create();
  fillSquare(*s->get_graphics(), colour);
  return s;
}

// Wraps content in a new Sprite. It builds the reference that each kind is compared against, and
// the button states.
Ref<Sprite> spriteOf(const DisplayObject::Ptr& child) {
  auto s = Sprite::create();
  s->addChild(child);
  return s;
}

// A button with a differently coloured square in each state, showing `shown`.
Ref<SimpleButton> button(const char* shown) {
  // Arguments are up (red), over (green), down (blue) and hit test (black).
  auto b = SimpleButton::create(spriteOf(square(0xFF0000)), spriteOf(square(0x00C000)), spriteOf(square(0x0000FF)),
                                spriteOf(square(0)));
  const std::string state = shown;
  // Any other string, such as "up", leaves the button as created.
  if (state == "over") b->set_currentState(b->get_overState());
  if (state == "down") b->set_currentState(b->get_downState());
  return b;
}

Ref<Bitmap> bitmap() {
  // An opaque 30×30 bitmap, placed so it covers the same square as the shapes.
  auto data = BitmapData::create(30, 30, false, 0xFF3366CC);
  auto b = Bitmap::create(data);
  b->set_x(10);
  b->set_y(10);
  return b;
}

// The orange background makes the field's area show even where no glyph is drawn.
Ref<openfl::text::TextField> field() {
  auto t = openfl::text::TextField::create();
  t->set_x(10);
  t->set_y(10);
  t->set_width(40);
  t->set_height(20);
  t->set_background(true);
  t->set_backgroundColor(0xFF8800);
  t->set_text("Hi");
  return t;
}

// A radius-12 circle centred at (25, 25), inside every kind's drawn area, so the mask visibly cuts
// the content.
Ref<Shape> circleMask() {
  auto m = Shape::create();
  m->get_graphics()->beginFill(0);
  m->get_graphics()->drawCircle(25, 25, 12);
  m->get_graphics()->endFill();
  return m;
}

using Effect = std::function<void(DisplayObject&)>;

// The scene: a grey background, then the object under test.
std::vector<std::uint32_t> drawn(const DisplayObject::Ptr& object, const Effect& effect) {
  // The effect is applied before the object joins the stage.
  auto stage = Stage::create(60, 60, 0xFFFFFF);
  auto ground = Shape::create();
  fillSquare(*ground->get_graphics(), 0x808080, 0, 0, 60);
  stage->addChild(ground);
  effect(*object);
  stage->addChild(object);
  stage->render();
  std::vector<std::uint32_t> out;
  // Row-major order: pixel (x, y) sits at index y·60 + x, which firstDifference undoes with i % 60
  // and i / 60.
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) out.push_back(stage->framePixel(x, y));
  }
  return out;
}

// The first pixel that differs, for the failure message.
std::string firstDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      return "(" + std::to_string(i % 60) + ", " + std::to_string(i / 60) + "): " + hex(a[i]) + " instead of " +
             hex(b[i]);
    }
  }
  return "none";
}

// Every kind of display object that draws itself takes its alpha, filters,
// blend mode and mask from the one drawing path: each kind under each
// effect draws what a sprite holding the same content draws under it.
TEST(DisplayObject, EveryKindTakesItsEffectsFromTheOneDrawingPath) {
  struct Kind {
    const char* name;
    std::function<DisplayObject::Ptr()> make;
  };
  const Kind kinds[] = {
      {"Shape", [] { return square(0xFF0000); }},
      {"Sprite", [] { return spriteOf(square(0xFF0000)); }},
      {"MovieClip",
       [] {
         auto clip = MovieClip::create();
         clip->addChild(square(0xFF0000));
         return clip;
       }},
      {"SimpleButton up", [] { return button("up"); }},
      {"SimpleButton over", [] { return button("over"); }},
      {"SimpleButton down", [] { return button("down"); }},
      {"Bitmap", [] { return bitmap(); }},
      {"TextField", [] { return field(); }},
  };
  struct Case {
    const char* name;
    Effect effect;
  };
  const Case effects[] = {
      {"alpha", [](DisplayObject& o) { o.set_alpha(0.5); }},
      {"a filter", [](DisplayObject& o) { o.setFilters({openfl::filters::GlowFilter::create(0x0000FF)}); }},
      {"alpha and a filter",
       [](DisplayObject& o) {
         o.set_alpha(0.5);
         o.setFilters({openfl::filters::GlowFilter::create(0x0000FF)});
       }},
      {"a blend mode", [](DisplayObject& o) { o.set_blendMode(BlendMode::MULTIPLY); }},
      {"a mask", [](DisplayObject& o) { o.set_mask(circleMask()); }},
  };
  for (const Kind& kind : kinds) {
    // The unaffected drawing, used to check that each effect actually changes the reference.
    const std::vector<std::uint32_t> plain = drawn(kind.make(), [](DisplayObject&) {});
    for (const Case& c : effects) {
      SCOPED_TRACE(std::string(kind.name) + " under " + c.name);
      const std::vector<std::uint32_t> subject = drawn(kind.make(), c.effect);
      const std::vector<std::uint32_t> reference = drawn(spriteOf(kind.make()), c.effect);
      // Without this check, an effect that did nothing would let subject and reference match
      // trivially.
      EXPECT_NE(reference, plain) << "the effect shows";
      EXPECT_EQ(subject, reference) << "first difference at " << firstDifference(subject, reference);
    }
  }
}

// The case from the field: a button and a sprite holding the same red
// square, each faded to half and glowing blue.
TEST(DisplayObject, AFadedGlowingButtonDrawsLikeAFadedGlowingSprite) {
  // The sprite sits at x 0 and the button at x 40. Matching points in the two halves are therefore
  // 40 pixels apart, such as (25, 25) and (65, 25).
  auto stage = Stage::create(80, 40, 0xFFFFFF);
  auto glowing = [](DisplayObject& o, double x) {
    o.set_x(x);
    o.set_alpha(0.5);
    o.setFilters({openfl::filters::GlowFilter::create(0x0000FF)});
  };
  auto sprite = spriteOf(square(0xFF0000));
  // A button given only its up state.
  auto pressable = SimpleButton::create(spriteOf(square(0xFF0000)));
  glowing(*sprite, 0);
  glowing(*pressable, 40);
  stage->addChild(sprite);
  stage->addChild(pressable);
  stage->render();
  EXPECT_EQ(hex(stage->framePixel(25, 25)), "FFFF7F7F");
  EXPECT_EQ(hex(stage->framePixel(65, 25)), hex(stage->framePixel(25, 25)));
  // Row 8 lies above the square, which starts at y 10. Only the glow can reach it, and the next
  // check proves it does.
  EXPECT_EQ(hex(stage->framePixel(65, 8)), hex(stage->framePixel(25, 8)));
  EXPECT_NE(stage->framePixel(25, 8), 0xFFFFFFFFu) << "the glow shows";
}

}  // namespace
