/*
 * Runs the preload bar through its listeners. create listens only for the object being added to
 * the stage. When that happens, the listener is swapped for progress, complete and enter-frame
 * listeners, and the bar is drawn. Each progress event stores the new fraction and redraws. Each
 * frame redraws only when the stage size has changed. On complete, all three listeners are removed
 * before "unload" is dispatched.
 */
#include "openfl/display/DefaultPreloader.h"

#include <algorithm>
#include <cmath>

#include "openfl/display/Graphics.h"
#include "openfl/display/Stage.h"
#include "runtime/ClassBuilder.h"

namespace openfl::display {

using events::Event;
using events::ProgressEvent;
using runtime::Ref;

Ref<DefaultPreloader> DefaultPreloader::create() {
  auto preloader = runtime::make<DefaultPreloader>();
  preloader->initSprite();
  preloader->addEventListener(Event::ADDED_TO_STAGE, preloader.get(), &DefaultPreloader::onAddedToStage);
  return preloader;
}

double DefaultPreloader::fraction(double loaded, double total) {
  // Written as !(x > 0) so that a NaN is caught along with zero and negative values. fraction(50,
  // 200) gives 0.25, fraction(300, 200) is clamped to 1, and a NaN loaded gives 0.
  if (!(total > 0)) return 0;
  double f = loaded / total;
  if (!(f > 0)) return 0;
  return std::min(1.0, f);
}

void DefaultPreloader::onAddedToStage(const Ref<Event>&) {
  // Removed first so that this setup runs only on the first addition to the stage.
  removeEventListener(Event::ADDED_TO_STAGE, this, &DefaultPreloader::onAddedToStage);
  addEventListener(ProgressEvent::PROGRESS, this, &DefaultPreloader::onProgress);
  addEventListener(Event::COMPLETE, this, &DefaultPreloader::onComplete);
  addEventListener(Event::ENTER_FRAME, this, &DefaultPreloader::onEnterFrame);
  draw();
}

void DefaultPreloader::onProgress(const Ref<ProgressEvent>& event) {
  progress = fraction(event->bytesLoaded, event->bytesTotal);
  draw();
}

void DefaultPreloader::onComplete(const Ref<Event>& event) {
  event->preventDefault();
  removeEventListener(ProgressEvent::PROGRESS, this, &DefaultPreloader::onProgress);
  removeEventListener(Event::COMPLETE, this, &DefaultPreloader::onComplete);
  removeEventListener(Event::ENTER_FRAME, this, &DefaultPreloader::onEnterFrame);
  // The listeners are already gone here, so events that follow the unload cause no further
  // redraws.
  dispatchEvent(Event::create(Event::UNLOAD));
}

void DefaultPreloader::onEnterFrame(const Ref<Event>&) {
  auto stage = get_stage();
  // Compares against the size saved by the last draw(), so the bar is redrawn only after a resize.
  if (stage && (stage->get_stageWidth() != drawnWidth_ || stage->get_stageHeight() != drawnHeight_)) draw();
}

// A track the width of the bar with the loaded part over it, both centred in
// the stage, in whole pixels so that the edges stay sharp.
void DefaultPreloader::draw() {
  auto stage = get_stage();
  if (!stage) return;
  drawnWidth_ = stage->get_stageWidth();
  drawnHeight_ = stage->get_stageHeight();
  // With an 800 x 600 stage, width = 480, x = 160 and y = round(297) = 297. A progress of 0.25
  // then fills 120 pixels.
  const double width = std::round(drawnWidth_ * kBarWidthShare);
  const double x = std::round((drawnWidth_ - width) / 2);
  const double y = std::round((drawnHeight_ - kBarHeight) / 2);
  auto g = get_graphics();
  g->clear();
  g->beginFill(kTrackColor);
  g->drawRect(x, y, width, kBarHeight);
  g->endFill();
  const double filled = std::round(width * progress);
  // At progress 0, or when rounding gives zero filled pixels, only the track is drawn.
  if (filled > 0) {
    g->beginFill(kBarColor);
    g->drawRect(x, y, filled, kBarHeight);
    g->endFill();
  }
}

void DefaultPreloader::registerClass() {
  runtime::ClassBuilder<DefaultPreloader>("openfl.display.DefaultPreloader")
      .base<Sprite>()
      .constructor(&DefaultPreloader::create)
      .field("progress", &DefaultPreloader::progress)
      .method("onAddedToStage", &DefaultPreloader::onAddedToStage)
      .method("onProgress", &DefaultPreloader::onProgress)
      .method("onComplete", &DefaultPreloader::onComplete)
      .method("onEnterFrame", &DefaultPreloader::onEnterFrame)
      .staticMethod("fraction", &DefaultPreloader::fraction);
}

}  // namespace openfl::display
