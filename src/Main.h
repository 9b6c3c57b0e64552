#pragma once
// The mascot: the character picture, the text panel with its next-line icon,
// the speech balloon, five category buttons, the text table read from the XML
// text asset, and the idle timer; and what the scene does with ticks, clicks
// and the balloon's frame scripts.
#include <cstdint>

#include "openfl/display/Sprite.h"

namespace openfl::display {
class MovieClip;
}
namespace openfl::events {
class Event;
}
namespace openfl::text {
class TextField;
class TextFormat;
}
namespace openfl::utils {
class Timer;
}

class Main : public openfl::display::Sprite {
 public:
  // The idle timer's delay, in milliseconds.
  static constexpr double kIdleDelay = 3000;

  static void registerClass();

  // The text panel (symbol "zelvic:TextClip") and its text field "txt".
  runtime::Ref<openfl::display::MovieClip> zelvicText;
  runtime::Ref<openfl::text::TextField> txtBox;
  // The next-line icon, in the window's bottom right corner while reading.
  runtime::Ref<openfl::display::MovieClip> txtIcon;
  // The lines of the entry being read, and the index of the next one to show.
  runtime::Ref<runtime::Array> all_line;
  std::int32_t all_count = 0;
  // Declared but never set.
  runtime::Value UranaiStr;
  // The five button categories, then "Voice".
  runtime::Ref<runtime::Array> allList;
  // The text table: per category C an Int field C (the count) and String fields C_0, C_1, ...
  runtime::Value txtList;
  // The container of the category buttons, topmost.
  runtime::Ref<openfl::display::MovieClip> buttonBox;
  // The speech balloon (symbol "zelvic:SerifClip") and its text field "txt".
  runtime::Ref<openfl::display::MovieClip> SerifBox;
  runtime::Ref<openfl::text::TextField> SerifTxtBox;
  runtime::Ref<openfl::utils::Timer> StageTimer;

  // Frame scripts of the balloon: the pause at frame 61, the end at the last frame.
  void SerifStop();
  void SerifHide();
  // The same operation as SerifHide.
  void StageTimerStart();
  void StageTimerStop();
  void clearText();
  // A random entry of the category; null when it has none. A category without
  // an Int count in the text table raises "Invalid Cast".
  runtime::String getText(const runtime::String& key);
  void setText(const runtime::String& entry);
  // Listeners; each takes its event as any event and converts it.
  void onTimer(const runtime::Ref<openfl::events::Event>& event);
  void onClickButton(const runtime::Ref<openfl::events::Event>& event);
  void onClick(const runtime::Ref<openfl::events::Event>& event);

 protected:
  // The constructor's body: builds the whole scene. The object must already
  // be on the stage, whose window it reads.
  void construct();

 private:
  // The layers of the scene above the picture, bottom to top.
  void addPanel(const runtime::Ref<openfl::text::TextFormat>& format, double width, double height);
  void addBalloon(const runtime::Ref<openfl::text::TextFormat>& format);
  void addButtons();
};
