#pragma once
// The platform's progress display for the start-up preload: a bar centred in
// the stage showing the fraction loaded. Once on the stage it listens to
// itself for "progress" and "complete"; on "complete" it prevents the
// default, stops listening and dispatches "unload" on itself at once.
#include "openfl/display/Sprite.h"
#include "openfl/events/ProgressEvent.h"

namespace openfl::display {

class DefaultPreloader : public Sprite {
 public:
  // The bar's size and colours.
  static constexpr double kBarHeight = 6;
  static constexpr double kBarWidthShare = 0.6;  // of the stage's width
  static constexpr std::int32_t kTrackColor = 0x404040;
  static constexpr std::int32_t kBarColor = 0xE0E0E0;

  static runtime::Ref<DefaultPreloader> create();
  static void registerClass();

  // loaded / total, 0 for a total of 0 or less, kept within 0 and 1.
  static double fraction(double loaded, double total);

  void onAddedToStage(const runtime::Ref<events::Event>& event);
  void onProgress(const runtime::Ref<events::ProgressEvent>& event);
  void onComplete(const runtime::Ref<events::Event>& event);
  // Keeps the bar centred when the stage changes its size.
  void onEnterFrame(const runtime::Ref<events::Event>& event);

  // The fraction the bar shows.
  double progress = 0;

 private:
  void draw();
  std::int32_t drawnWidth_ = -1;
  std::int32_t drawnHeight_ = -1;
};

}  // namespace openfl::display
