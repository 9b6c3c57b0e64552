#include "Main.h"

#include "TextTable.h"
#include "openfl/display/MovieClip.h"
#include "openfl/display/SimpleButton.h"
#include "openfl/display/Stage.h"
#include "openfl/events/EventDispatcher.h"
#include "openfl/events/MouseEvent.h"
#include "openfl/events/TimerEvent.h"
#include "openfl/text/Font.h"
#include "openfl/text/TextField.h"
#include "openfl/text/TextFieldType.h"
#include "openfl/text/TextFormat.h"
#include "openfl/utils/Assets.h"
#include "openfl/utils/Timer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Random.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "runtime/Value.h"

using openfl::display::MovieClip;
using openfl::display::SimpleButton;
using openfl::text::TextField;
using runtime::Ref;
using runtime::String;
using runtime::Value;

namespace {

constexpr const char* kFile = "Main";
constexpr const char* kEllipsis = "\xE2\x80\xA6";  // U+2026

void trace(int line, const std::string& message) { runtime::trace(kFile, line, message); }

Ref<MovieClip> movieClip(const String& id) {
  auto clip = std::dynamic_pointer_cast<MovieClip>(openfl::utils::Assets::getMovieClip(id));
  if (!clip) runtime::throwValue(Value("There is no MovieClip asset with an ID of \"" + id.text() + "\""));
  return clip;
}

// The clip's child "txt", which must be a text field. A clip without one
// cannot show text: that ends the construction like a missing asset.
Ref<TextField> textFieldOf(const Ref<MovieClip>& clip, const String& id) {
  auto child = clip->getChildByName("txt");
  if (!child) runtime::throwValue(Value("There is no child named \"txt\" in \"" + id.text() + "\""));
  return runtime::cast<TextField>(Value(child));
}

// The panel, the buttons and the timer belong to the mascot: a strong hold
// from them back on it would keep the whole scene alive after its container
// lets go. (A button gets its listener before the button container is on the
// mascot, so the dispatcher cannot tell it is held by its own owner.)
template <class Method>
void listenWeakly(openfl::events::EventDispatcher& dispatcher, const char* type, Main* main, Method method) {
  dispatcher.addEventListener(type, openfl::events::Listener(main, method), false, 0, true);
}

std::string targetText(const Ref<openfl::events::Event>& event) {
  auto target = event ? event->get_target() : nullptr;
  return target ? target->toString() : "null";
}

}  // namespace

/*
 * The scene, bottom to top: picture, text panel, next-line icon, balloon,
 * button container. Every clip comes from the "zelvic" symbol library; both
 * text fields share one format that names the program's font. An error at any
 * step ends the construction with the scene as far as it was built and no
 * idle timer.
 */
void Main::construct() {
  initSprite();
  auto stage = get_stage();
  if (!stage || !stage->get_window()) runtime::throwValue(Value("Main is built on a stage with a window"));
  auto window = stage->get_window();
  window->set_title("zelvic");

  addChild(movieClip("zelvic:ZelvicImage"));

  auto font = openfl::utils::Assets::getFont("font/k8x12L.ttf", true);
  auto format = runtime::make<openfl::text::TextFormat>();
  format->font = font ? font->name : String();

  addPanel(format, window->get_width(), window->get_height());
  addBalloon(format);
  addButtons();
  allList->push(Value("Voice"));

  TextTable::read(openfl::utils::Assets::getText("ZelvicText"), *allList, txtList);

  clearText();
  StageTimer = openfl::utils::Timer::create(kIdleDelay);
  listenWeakly(*StageTimer, "timer", this, &Main::onTimer);
  SerifBox->set_visible(false);
  StageTimer->start();
}

// The text panel at the top left, and the next-line icon in the window's
// bottom right corner.
void Main::addPanel(const Ref<openfl::text::TextFormat>& format, double width, double height) {
  zelvicText = movieClip("zelvic:TextClip");
  txtBox = textFieldOf(zelvicText, "zelvic:TextClip");
  txtBox->setTextFormat(format);
  txtBox->set_type(openfl::text::TextFieldType::DYNAMIC);
  txtBox->set_text("");
  zelvicText->set_y(0);
  zelvicText->set_x(0);
  addChild(zelvicText);

  txtIcon = movieClip("zelvic:TextIcon");
  txtIcon->set_x(width - txtIcon->get_width());
  txtIcon->set_y(height - txtIcon->get_height());
  addChild(txtIcon);

  listenWeakly(*zelvicText, "click", this, &Main::onClick);
}

// The speech balloon, with its scripts at the pause (frame 61) and the end.
void Main::addBalloon(const Ref<openfl::text::TextFormat>& format) {
  SerifBox = movieClip("zelvic:SerifClip");
  SerifTxtBox = textFieldOf(SerifBox, "zelvic:SerifClip");
  SerifTxtBox->setTextFormat(format);
  SerifTxtBox->set_type(openfl::text::TextFieldType::DYNAMIC);

  const std::int32_t frames = SerifBox->get_totalFrames();
  trace(89, "SerifBox.totalframes = " + std::to_string(frames));
  // Scripts hold the mascot weakly: the balloon belongs to it.
  runtime::Weak<Main> weak = self<Main>();
  auto script = [weak](void (Main::*operation)()) {
    return Value(runtime::makeFunction([weak, operation](const runtime::Function::Args&) {
      if (auto main = weak.lock()) ((*main).*operation)();
      return Value();
    }));
  };
  SerifBox->addFrameScript(60, script(&Main::SerifStop));
  SerifBox->addFrameScript(frames - 1, script(&Main::SerifHide));
  addChild(SerifBox);
}

// One four-state button per category, named after it, in a container on top.
void Main::addButtons() {
  buttonBox = MovieClip::create();
  allList = runtime::make<runtime::Array>();
  for (const char* category : {"Uranai", "Serif", "Song", "Story", "Ten"}) allList->push(Value(category));
  for (const Value& name : allList->items) {
    const String c = name.toString();
    auto hit = movieClip("zelvic:button" + c + "4");
    auto up = movieClip("zelvic:button" + c);
    auto over = movieClip("zelvic:button" + c + "2");
    auto down = movieClip("zelvic:button" + c + "3");
    auto button = SimpleButton::create(up, over, down, hit);
    button->set_x(0);
    button->set_y(0);
    hit->set_x(button->get_x());
    hit->set_y(button->get_y());
    button->set_name(c);
    buttonBox->addChild(button);
    listenWeakly(*button, "click", this, &Main::onClickButton);
  }
  addChild(buttonBox);
}

// ------------------------------------------------------------- behaviour

void Main::onTimer(const Ref<openfl::events::Event>&) {
  if (SerifBox->get_visible()) {
    SerifBox->play();
    return;
  }
  if (runtime::Random::below(10) > 8) return;
  // A category without entries gives an empty balloon, as it gives an empty panel line.
  String voice = getText("Voice");
  SerifTxtBox->set_text(voice.isNull() ? String("") : voice);
  SerifBox->gotoAndPlay(Value(1));
  SerifBox->set_visible(true);
  StageTimer->stop();
}

void Main::SerifStop() {
  SerifBox->stop();
  StageTimer->start();
}

void Main::SerifHide() {
  SerifBox->set_visible(false);
  StageTimer->start();
}

void Main::StageTimerStart() { SerifHide(); }

void Main::StageTimerStop() {
  SerifBox->gotoAndStop(Value(1));
  SerifBox->set_visible(false);
  StageTimer->stop();
}

void Main::onClickButton(const Ref<openfl::events::Event>& event) {
  trace(224, "onclickbutton:" + targetText(event));
  auto target = event ? event->get_target() : nullptr;
  auto button = std::dynamic_pointer_cast<SimpleButton>(target);
  if (!button) runtime::throwInvalidCast();
  trace(226, button->get_name().text());
  StageTimerStop();
  setText(getText(button->get_name()));
}

String Main::getText(const String& key) {
  Value count = runtime::getField(txtList, key.view());
  const bool whole = count.isInt() || (count.isFloat() && count.floatValue() == static_cast<double>(count.toInt()));
  if (!whole) runtime::throwInvalidCast();
  const std::int32_t max = count.toInt();
  trace(235, "MaxIndex:" + std::to_string(max));
  const std::int32_t r = runtime::Random::below(max);
  trace(237, "GetIndex:" + std::to_string(r));
  Value entry = runtime::getField(txtList, key.str() + "_" + std::to_string(r));
  String text = entry.toString();
  trace(239, "///" + text.text());
  return text;
}

void Main::setText(const String& entry) {
  std::vector<String> lines = runtime::StringTools::split(runtime::StringTools::trim(entry), '\n');
  if (lines.empty()) lines.emplace_back("");
  all_line = runtime::make<runtime::Array>();
  for (const String& line : lines) all_line->push(Value(line));
  txtIcon->set_visible(true);
  zelvicText->set_visible(true);
  buttonBox->set_visible(false);
  all_count = 1;
  txtBox->set_text(lines.front());
}

void Main::onClick(const Ref<openfl::events::Event>& event) {
  trace(207, "onclick:" + targetText(event));
  if (!txtIcon->get_visible()) return;
  if (all_count < static_cast<std::int32_t>(all_line->length())) {
    trace(213, std::to_string(all_count) + "///....");
    txtBox->set_text(all_line->get(static_cast<std::size_t>(all_count)).toString() + kEllipsis);
    ++all_count;
  } else {
    StageTimerStart();
    clearText();
  }
}

void Main::clearText() {
  txtIcon->set_visible(false);
  zelvicText->set_visible(false);
  all_line = runtime::make<runtime::Array>();
  all_count = 0;
  buttonBox->set_visible(true);
}

void Main::registerClass() {
  runtime::ClassBuilder<Main>("Main")
      .base<openfl::display::Sprite>()
      .field("zelvicText", &Main::zelvicText)
      .field("txtBox", &Main::txtBox)
      .field("txtIcon", &Main::txtIcon)
      .field("all_line", &Main::all_line)
      .field("all_count", &Main::all_count)
      .field("UranaiStr", &Main::UranaiStr)
      .field("allList", &Main::allList)
      .field("txtList", &Main::txtList)
      .field("buttonBox", &Main::buttonBox)
      .field("SerifBox", &Main::SerifBox)
      .field("SerifTxtBox", &Main::SerifTxtBox)
      .field("StageTimer", &Main::StageTimer)
      .method("SerifHide", &Main::SerifHide)
      .method("SerifStop", &Main::SerifStop)
      .method("StageTimerStart", &Main::StageTimerStart)
      .method("StageTimerStop", &Main::StageTimerStop)
      .method("clearText", &Main::clearText)
      .method("getText", &Main::getText)
      .method("onClick", &Main::onClick)
      .method("onClickButton", &Main::onClickButton)
      .method("onTimer", &Main::onTimer)
      .method("setText", &Main::setText);
}
