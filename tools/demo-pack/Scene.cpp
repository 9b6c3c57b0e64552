/*
 * Builds the mascot's symbol library with the Library builder. Each visual part is a Drawing of
 * chained vector commands, which lib.shape turns into a shape symbol. Shapes are placed on a
 * Timeline by frame and depth, and lib.sprite wraps each Timeline in a sprite registered under the
 * linkage name the program looks up. buildMascotLibrary registers the two bitmaps first, passes
 * their ids into the character and the text panel, then builds the balloon, the next-line icon and
 * four clips per button, and finally builds the library at kFrameRate with an empty main timeline.
 * All text is set at kTextSize, and labels are centred by measuring their width with lib.width.
 */
#include "Scene.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "Library.h"
#include "Objects.h"
#include "Pictures.h"

namespace demopack {

using runtime::Value;

namespace {

// The side of the square stage in pixels; the sky's gradient box and rectangle cover exactly
// kStage by kStage.
constexpr double kStage = 450;
constexpr double kFrameRate = 24;

// Colours.
constexpr std::uint32_t kInk = 0x4A3020;       // text
constexpr std::uint32_t kOutline = 0x7A5A3A;   // panel and balloon borders
constexpr std::uint32_t kSkinLight = 0xC4F0BE, kSkin = 0x7CCB83, kSkinDeep = 0x56A862, kSkinLine = 0x3F7F4A;

// Gradient ratios run 0..255, so a two-stop ramp puts `from` at the start of the box and `to` at
// its end.
std::vector<Stop> ramp(std::uint32_t from, std::uint32_t to, double alphaFrom = 1, double alphaTo = 1) {
  return {{from, alphaFrom, 0}, {to, alphaTo, 255}};
}

constexpr double kDown = std::numbers::pi / 2;  // a gradient running top to bottom

// The glyphs' alpha byte over an RGB colour.
std::uint32_t opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }

// Only the name is set; the program finds these instances by that name ("txt" in the panel and the
// balloon).
Placement named(const char* name) {
  Placement p;
  p.name = runtime::String(name);
  return p;
}

// ------------------------------------------------------------ the character

Drawing sky() {
  Drawing d;
  d.linearGradient({{0xBFE7FF, 1, 0}, {0xE6F5FF, 1, 130}, {0xFFF3DC, 1, 255}}, 0, 0, kStage, kStage, kDown)
      .rect(0, 0, kStage, kStage)
      .endFill();
  // The sun's glow, top right.
  d.radialGradient({{0xFFFFFF, 0.95, 0}, {0xFFF4C4, 0.6, 90}, {0xFFF4C4, 0, 255}}, 392, 62, 84, 84)
      .circle(392, 62, 84)
      .endFill();
  // Two clouds, each made of separate round puffs.
  auto cloud = [&d](double x, double y, double s) {
    // A cloud at scale s is a 64s by 18s rounded bar with two puffs on it; cloud(420, 150, 0.8)
    // spans x 396 to 447.2, so it stays inside the stage.
    d.fill(0xFFFFFF, 0.92).roundRect(x - 30 * s, y, 64 * s, 18 * s, 9 * s).endFill();
    d.fill(0xFFFFFF, 0.92).circle(x - 12 * s, y + 2 * s, 14 * s).endFill();
    d.fill(0xFFFFFF, 0.92).circle(x + 10 * s, y - 2 * s, 18 * s).endFill();
  };
  cloud(70, 176, 1.0);
  cloud(420, 150, 0.8);
  return d;
}

Drawing hills() {
  Drawing d;
  // Both ellipses are centred low (y 420 and 525), so only their tops show as hills, starting at y
  // 348 and y 367.
  d.linearGradient(ramp(0xE2F7CD, 0xB9E6A0), -120, 340, 420, 140, kDown).ellipse(80, 420, 210, 72).endFill();
  d.linearGradient(ramp(0xCDEFB4, 0x98D485), -135, 365, 720, 240, kDown).ellipse(225, 525, 360, 158).endFill();
  // A few small flowers.
  auto flower = [&d](double x, double y, std::uint32_t petals) {
    for (int i = 0; i < 5; ++i) {
      // Five petals 72 degrees apart; the -pi/2 term puts the first petal straight above the
      // centre.
      const double a = i * 2 * std::numbers::pi / 5 - std::numbers::pi / 2;
      d.fill(petals).circle(x + 4 * std::cos(a), y + 4 * std::sin(a), 3.2).endFill();
    }
    d.fill(0xFFD54A).circle(x, y, 2.6).endFill();
  };
  flower(36, 372, 0xFFFFFF);
  flower(418, 380, 0xFFC4D6);
  flower(392, 368, 0xFFFFFF);
  flower(60, 390, 0xFFC4D6);
  return d;
}

Drawing groundShadow() {
  Drawing d;
  // A flat soft shadow centred at (218, 370), right under the shell's placement (its bitmap spans
  // x 99 to 339, centre 219).
  d.radialGradient({{0x2E4A20, 0.30, 0}, {0x2E4A20, 0.12, 170}, {0x2E4A20, 0, 255}}, 218, 370, 150, 16)
      .ellipse(218, 370, 150, 16)
      .endFill();
  return d;
}

// Only the fill is set; the reference is returned so the caller can chain the outline after it.
Drawing& skin(Drawing& d, double x, double y, double w, double h) {
  return d.linearGradient({{kSkinLight, 1, 0}, {kSkin, 1, 150}, {kSkinDeep, 1, 255}}, x, y, w, h, kDown);
}

Drawing farLegsAndTail() {
  Drawing d;
  d.line(2, kSkinLine);
  d.linearGradient(ramp(0x8DD08F, 0x4E9A5A), 104, 336, 40, 40, kDown).roundRect(108, 338, 38, 34, 15).endFill();
  d.linearGradient(ramp(0x8DD08F, 0x4E9A5A), 286, 336, 40, 40, kDown).roundRect(288, 338, 38, 34, 15).endFill();
  // The tail path ends at (104, 338), its start point, so the fill closes without a gap.
  d.linearGradient(ramp(0x9ADB97, 0x5FB86B), 70, 336, 40, 24, kDown)
      .moveTo(104, 338)
      .curveTo(84, 340, 72, 352)
      .curveTo(90, 358, 106, 354)
      .lineTo(104, 338)
      .endFill();
  return d;
}

Drawing neck() {
  Drawing d;
  d.line(2.5, kSkinLine);
  skin(d, 296, 262, 90, 96).blob({{300, 352}, {308, 300}, {338, 262}, {384, 276}, {358, 332}, {338, 356}}).endFill();
  return d;
}

// The rim under the dome and a glossy light on it, drawn over the bitmap.
Drawing shellOverlay() {
  Drawing d;
  d.radialGradient({{0xFFFFFF, 0.6, 0}, {0xFFFFFF, 0.25, 120}, {0xFFFFFF, 0, 255}}, 170, 252, 58, 26, -0.3)
      .ellipse(170, 252, 58, 26)
      .endFill();
  d.line(2, 0x8A5A22);
  // The shell bitmap is placed at y 205, and the dome's base line (147) falls at y 352. This band,
  // from y 334 to 362, covers that base where the dome meets the legs.
  d.linearGradient({{0xFBE6A8, 1, 0}, {0xE9BC63, 1, 150}, {0xC98F3E, 1, 255}}, 92, 334, 248, 28, kDown)
      .roundRect(92, 334, 248, 28, 14)
      .endFill();
  d.noLine();
  // Seams between the rim's plates.
  d.line(1.5, 0xA8712E, 0.8);
  // Six seams, at x 126, 160, 194, 228, 262 and 296, each slanting 3 px to the left from top to
  // bottom.
  for (double x = 126; x < 330; x += 34) d.moveTo(x, 337).lineTo(x - 3, 359);
  d.noLine();
  return d;
}

Drawing nearLegs() {
  Drawing d;
  d.line(2, kSkinLine);
  skin(d, 138, 344, 46, 40).roundRect(138, 346, 46, 36, 17).endFill();
  skin(d, 262, 344, 46, 40).roundRect(262, 346, 46, 36, 17).endFill();
  d.noLine();
  // Toes.
  d.line(2, kSkinLine, 0.8);
  // Three toe marks per near leg: three at x 150 to 172 on the left leg, three at x 274 to 296 on
  // the right.
  for (double x : {150.0, 161.0, 172.0, 274.0, 285.0, 296.0}) d.moveTo(x, 376).lineTo(x, 381);
  d.noLine();
  return d;
}

Drawing head() {
  Drawing d;
  // A sprout on top.
  d.line(3, 0x4E9A5A).moveTo(362, 208).curveTo(360, 196, 366, 184).noLine();
  d.line(1.5, 0x3F7F4A);
  d.linearGradient(ramp(0xB6EDA6, 0x52AE5E), 338, 170, 30, 24, kDown)
      .moveTo(365, 186)
      .curveTo(350, 166, 334, 176)
      .curveTo(346, 192, 365, 186)
      .endFill();
  d.linearGradient(ramp(0xB6EDA6, 0x52AE5E), 366, 164, 34, 24, kDown)
      .moveTo(366, 184)
      .curveTo(378, 160, 398, 168)
      .curveTo(390, 188, 366, 184)
      .endFill();
  d.noLine();
  // The head, lit from the upper left.
  d.line(2.5, kSkinLine);
  d.radialGradient({{0xD8F7D2, 1, 0}, {kSkin, 1, 170}, {kSkinDeep, 1, 255}}, 350, 238, 70, 66, -0.2)
      .ellipse(362, 254, 56, 50)
      .endFill();
  d.noLine();
  // Eyes with two lights each.
  for (double x : {340.0, 386.0}) {
    d.fill(0x2A2A2A).ellipse(x, 250, 8, 11).endFill();
    d.fill(0xFFFFFF).circle(x - 3, 245, 3.2).endFill();
    d.fill(0xFFFFFF, 0.9).circle(x + 2.5, 255, 1.6).endFill();
  }
  // Cheeks.
  for (double x : {324.0, 402.0}) {
    d.radialGradient({{0xFF8FA3, 0.7, 0}, {0xFF8FA3, 0, 255}}, x, 272, 12, 7).ellipse(x, 272, 12, 7).endFill();
  }
  // A smile.
  d.line(2.5, 0x35603A).moveTo(355, 270).curveTo(363, 279, 371, 270).noLine();
  return d;
}

// Parts are placed back to front with rising depths: sky 1, hills 2, shadow 3, far legs 4, neck 5,
// shell 6, overlay 7, near legs 8, head 9. The shell bitmap therefore sits between the neck and
// the overlay drawn on it.
std::int32_t character(Library& lib, std::int32_t shell) {
  Timeline t;
  int depth = 0;
  for (const Drawing& part : {sky(), hills(), groundShadow(), farLegsAndTail(), neck()}) {
    t.place(1, lib.shape(part), ++depth);
  }
  Placement shellAt;
  // Puts the 240 by 150 shell bitmap's top-left corner at (99, 205) in stage coordinates.
  shellAt.matrix = translation(99, 205);
  t.place(1, shell, ++depth, shellAt);
  for (const Drawing& part : {shellOverlay(), nearLegs(), head()}) t.place(1, lib.shape(part), ++depth);
  return lib.sprite("ZelvicImage", t);
}

// ------------------------------------------------------------- text panel

// The text field of the panel and of the balloon: the program's font at its
// design size, a few pixels between the lines, wrapped to the box.
TextBox speechBox(double x, double y, double width, double height) {
  TextBox box;
  box.x = x;
  box.y = y;
  box.width = width;
  box.height = height;
  box.size = kTextSize;
  box.rgb = kInk;
  box.fontName = kFontName;
  box.align = "left";
  box.leading = 6;
  return box;
}

struct PanelBox {
  static constexpr double x = 8, y = 300, w = 434, h = 142;
};

std::int32_t textPanel(Library& lib, std::int32_t paper) {
  Drawing panel;
  // The panel's drop shadow is drawn first, offset by (2, 5), so the bordered panel covers all of
  // it but its lower-right edge.
  panel.fill(0x3A2A10, 0.18).roundRect(PanelBox::x + 2, PanelBox::y + 5, PanelBox::w, PanelBox::h, 16).endFill();
  panel.line(3, kOutline)
      .bitmapFill(paper, 0, 0, true, false)
      .roundRect(PanelBox::x, PanelBox::y, PanelBox::w, PanelBox::h, 16)
      .endFill()
      .noLine();
  // An inner border inset by 6 px on each side, with a smaller corner radius (11) so it follows
  // the outer curve.
  panel.line(1, 0xE8D6B8).roundRect(PanelBox::x + 6, PanelBox::y + 6, PanelBox::w - 12, PanelBox::h - 12, 11).noLine();
  // The speaker's name tab over the top edge.
  Drawing tab;
  tab.line(2, 0x8A4A1C)
      .linearGradient(ramp(0xF7A65E, 0xD9702A), 22, 284, 120, 28, kDown)
      .roundRect(22, 284, 120, 28, 10)
      .endFill()
      .noLine();
  const std::u32string name = U"ゼルビック";
  // The name is centred in the 120 px tab starting at x 22 and rounded to a whole pixel; for
  // example, a name 80 px wide gives round(22 + 20) = 42.
  const double nameX = std::round(22 + (120 - lib.width(name, kTextSize)) / 2);
  const std::int32_t label = lib.staticText({{name, nameX, 304, kTextSize, opaque(0xFFFFFF)}});

  // The field's box (x 26 to 424, y 322 to 432) lies inside the panel's inner border (x 14 to 436,
  // y 306 to 436).
  const TextBox box = speechBox(26, 322, 398, 110);

  Timeline t;
  t.place(1, lib.shape(panel), 1);
  t.place(1, lib.shape(tab), 2);
  t.place(1, label, 3);
  // The text field is named "txt"; the plain shape and static text above need no names.
  t.place(1, lib.textField(box), 4, named("txt"));
  return lib.sprite("TextClip", t);
}

// A bobbing arrow inside a fixed 40x30 box, so the icon's size stays put.
std::int32_t nextLineIcon(Library& lib) {
  Drawing box;
  // A fully transparent 40 by 30 rectangle fixes the icon's bounds while the arrow moves inside
  // it.
  box.fill(0xFFFFFF, 0).rect(0, 0, 40, 30).endFill();
  Drawing arrow;
  arrow.line(2, 0x8A4A1C).fill(0xF08A3C).polygon({{10, 4}, {26, 4}, {18, 14}}).endFill().noLine();
  Timeline t(12);
  t.place(1, lib.shape(box), 1);
  // The id returned by place identifies this instance for the change calls below.
  const int mark = t.place(1, lib.shape(arrow), 2, {});
  const double bob[] = {0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 0, 0};
  for (int frame = 2; frame <= 12; ++frame) {
    // Only frames whose offset differs from the previous frame get a change: frames 2 to 5 and 7
    // to 10. Frames 6, 11 and 12 keep the previous placement.
    if (bob[frame - 1] == bob[frame - 2]) continue;
    Placement p;
    p.matrix = translation(0, bob[frame - 1]);
    t.change(frame, mark, p);
  }
  return lib.sprite("TextIcon", t);
}

// ------------------------------------------------------------ the balloon

// The balloon grows from the tip of its tail, which points at the head.
constexpr double kTailX = 314, kTailY = 200;

Drawing balloonShape() {
  // Relative to the tail's tip.
  const double left = 14 - kTailX, top = 14 - kTailY, right = 300 - kTailX, bottom = 128 - kTailY, r = 20;
  Drawing d;
  d.line(3, kOutline).fill(0xFFFFFF, 0.97);
  d.moveTo(left + r, top).lineTo(right - r, top).curveTo(right, top, right, top + r);
  d.lineTo(right, bottom - r).curveTo(right, bottom, right - r, bottom);
  // The tail leaves the bottom edge at right - 30, curves to the tip at the origin, and returns to
  // the edge at right - 62.
  d.lineTo(right - 30, bottom).curveTo(right - 22, bottom + 40, 0, 0).curveTo(right - 46, bottom + 20, right - 62, bottom);
  d.lineTo(left + r, bottom).curveTo(left, bottom, left, bottom - r);
  d.lineTo(left, top + r).curveTo(left, top, left + r, top);
  d.endFill().noLine();
  return d;
}

runtime::Ref<runtime::Array> softShadow() {
  // softShadow is called from `scaled` for every keyframe, so each placement gets its own filter
  // array.
  return array({enumValue("openfl._internal.swf.FilterType", "DropShadowFilter",
                          {3.0, 60.0, 0x3A2A10, 0.28, 6.0, 6.0, 1.0, 1, false, false, false})});
}

std::int32_t balloon(Library& lib) {
  const TextBox box = speechBox(32, 30, 252, 90);

  Timeline t(BalloonFrames::total);
  auto scaled = [](double s) {
    Placement p;
    p.matrix = matrix(s, 0, 0, s, kTailX, kTailY);
    p.filters = softShadow();
    return p;
  };
  // The bubble starts at a fifth of its size on frame 1.
  const int bubble = t.place(1, lib.shape(balloonShape()), 1, scaled(0.2));
  Placement text = named("txt");
  // The text is placed hidden from frame 1 and made visible only at BalloonFrames::shown.
  text.visible = false;
  const int txt = t.place(1, lib.textField(box), 2, text);

  // Pop in with a little overshoot, hold, pop out.
  const double popIn[] = {0.2, 0.45, 0.75, 1.0, 1.08, 1.03, 1.0};
  // popIn[0] is used on frame 1 above; frames 2 to 7 get 0.45 up to 1.0. The text appears on frame
  // 5, at the 1.08 overshoot.
  for (int i = 1; i < 7; ++i) t.change(1 + i, bubble, scaled(popIn[i]));
  Placement show;
  show.visible = true;
  t.change(BalloonFrames::shown, txt, show);
  t.label(BalloonFrames::pause, "pause");
  // With total 100, popOutStart is 92: the text hides on frame 93, and frames 93 to 100 shrink the
  // bubble from 1.04 down to 0.02, ending on the frame labelled "hide".
  const int popOutStart = BalloonFrames::total - 8;
  Placement hide;
  hide.visible = false;
  t.change(popOutStart + 1, txt, hide);
  const double popOut[] = {1.04, 1.0, 0.85, 0.65, 0.45, 0.25, 0.1, 0.02};
  for (int i = 0; i < 8; ++i) t.change(popOutStart + 1 + i, bubble, scaled(popOut[i]));
  t.label(BalloonFrames::total, "hide");
  return lib.sprite("SerifClip", t);
}

// ---------------------------------------------------------------- buttons

// The look of each category's button, in the order of kCategories.
struct Category {
  std::u32string japanese, english;
  std::uint32_t light, mid, deep;
};

// Sized by kCategories, so more looks than categories would not compile, and the order must match
// the linkage names built from kCategories[index].
const Category kButtonLooks[kCategories.size()] = {
    {U"占い", U"Fortune", 0xEEE2FF, 0xB99AF0, 0x5B3AA6},
    {U"セリフ", U"Talk", 0xFFE8CC, 0xF5A860, 0xA4501A},
    {U"うた", U"Song", 0xFFE0EC, 0xF38DB6, 0xA02A68},
    {U"おはなし", U"Story", 0xD9EEFF, 0x6CB4EA, 0x245F9E},
    {U"てんき", U"Weather", 0xE0F8CF, 0x74CF8E, 0x2C7A4B},
};

struct ButtonBox {
  static constexpr double y = 390, w = 80, h = 48, r = 14;
  // Buttons start at x 11, 98, 185, 272 and 359, 7 px apart; the last one ends at x 439.
  static double x(int i) { return 11 + 87 * i; }
};

enum class State { Up, Over, Down };

// One state of a button: a shadow, the body with a glossy top, and the label.
std::int32_t buttonState(Library& lib, const Category& c, int index, State state) {
  const double x = ButtonBox::x(index), w = ButtonBox::w, h = ButtonBox::h, r = ButtonBox::r;
  // Over lifts the button by 2 px and Down presses it by 2 px.
  const double lift = state == State::Over ? -2 : state == State::Down ? 2 : 0;
  const double y = ButtonBox::y + lift;
  Drawing d;
  if (state != State::Down) {
    // The shadow stays at ButtonBox::y + 4 whatever the lift, so a raised button shows a longer
    // shadow. Down draws none.
    d.fill(c.deep, state == State::Over ? 0.35 : 0.28).roundRect(x + 1, y + 4 - lift, w, h, r).endFill();
  }
  // The Over state adds a white ring 2 px outside the body; its transparent fill keeps the ring's
  // inside clear.
  if (state == State::Over) d.line(3, 0xFFFFFF, 0.95).fill(0xFFFFFF, 0).roundRect(x - 2, y - 2, w + 4, h + 4, r + 2).endFill();
  d.line(2, c.deep);
  switch (state) {
    case State::Up: d.linearGradient({{c.light, 1, 0}, {c.mid, 1, 255}}, x, y, w, h, kDown); break;
    case State::Over: d.linearGradient({{0xFFFFFF, 1, 0}, {c.light, 1, 110}, {c.mid, 1, 255}}, x, y, w, h, kDown); break;
    case State::Down: d.linearGradient({{c.mid, 1, 0}, {c.light, 1, 255}}, x, y, w, h, kDown); break;
  }
  d.roundRect(x, y, w, h, r).endFill().noLine();
  if (state != State::Down) {
    d.linearGradient({{0xFFFFFF, 0.7, 0}, {0xFFFFFF, 0, 255}}, x, y + 3, w, h / 2 - 3, kDown)
        .roundRect(x + 5, y + 3, w - 10, h / 2 - 4, r - 5)
        .endFill();
  }
  auto centred = [&](const std::u32string& text, double baseline, std::uint32_t argb) {
    return TextRun{text, std::round(x + (w - lib.width(text, kTextSize)) / 2), baseline, kTextSize, argb};
  };
  const std::uint32_t ink = opaque(c.deep);
  const std::int32_t label = lib.staticText({centred(c.japanese, y + 22, ink), centred(c.english, y + 41, ink)});

  Timeline t;
  t.place(1, lib.shape(d), 1);
  t.place(1, label, 2);
  // For example, index 1 in the Over state is named "buttonSerif2"; the hit area below takes
  // suffix "4".
  const char* suffix = state == State::Up ? "" : state == State::Over ? "2" : "3";
  return lib.sprite(std::string("button") + kCategories[index] + suffix, t);
}

// The area that takes the mouse: the button's box, a little taller.
std::int32_t buttonHitArea(Library& lib, int index) {
  Drawing d;
  // The hit area reaches 2 px past each side and 4 px above and below the button box, covering
  // both the lifted and the pressed body.
  d.fill(0x000000).rect(ButtonBox::x(index) - 2, ButtonBox::y - 4, ButtonBox::w + 4, ButtonBox::h + 8).endFill();
  Timeline t;
  t.place(1, lib.shape(d), 1);
  return lib.sprite(std::string("button") + kCategories[index] + "4", t);
}

}  // namespace

Value buildMascotLibrary(Outlines& font) {
  Library lib(font, kFontName);
  // The shell bitmap pairs its picture with a separate alpha image; the paper tile has none.
  const std::int32_t shell = lib.bitmap(LibraryFiles::shell, LibraryFiles::shellAlpha);
  const std::int32_t paper = lib.bitmap(LibraryFiles::paper);
  character(lib, shell);
  textPanel(lib, paper);
  nextLineIcon(lib);
  balloon(lib);
  for (int i = 0; i < static_cast<int>(kCategories.size()); ++i) {
    const Category& c = kButtonLooks[i];
    for (State s : {State::Up, State::Over, State::Down}) buttonState(lib, c, i, s);
    buttonHitArea(lib, i);
  }
  // The returned value is the serializable library; Pack passes it to the Serializer.
  return lib.build(kFrameRate, Timeline());
}

}  // namespace demopack
