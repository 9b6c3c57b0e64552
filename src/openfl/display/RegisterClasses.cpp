/*
 * Registers each class of the display package with the runtime; FrameLabel and
 * FrameSymbolInstance, which a MovieClip build creates, are registered before MovieClip.
 */
#include "openfl/display/RegisterClasses.h"

#include "openfl/display/FrameLabel.h"
#include "openfl/display/MovieClip.h"
#include "openfl/display/Preloader.h"
#include "openfl/display/SimpleButton.h"
#include "openfl/display/_MovieClip/FrameSymbolInstance.h"

namespace openfl::display {

void registerClasses() {
  Preloader::registerClass();
  FrameLabel::registerClass();
  MovieClip_::FrameSymbolInstance::registerClass();
  MovieClip::registerClass();
  SimpleButton::registerClass();
}

}  // namespace openfl::display
