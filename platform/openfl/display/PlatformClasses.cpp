/*
 * Registers the openfl.display classes with the runtime in one call.
 */
#include "openfl/display/PlatformClasses.h"

#include "openfl/display/Application.h"
#include "openfl/display/Bitmap.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/DefaultPreloader.h"
#include "openfl/display/DisplayObject.h"
#include "openfl/display/DisplayObjectContainer.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/InteractiveObject.h"
#include "openfl/display/LoaderInfo.h"
#include "openfl/display/Shape.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"

namespace openfl::display {

void registerPlatformClasses() {
  // Each base shown is registered before the classes that name it in .base: DisplayObject before
  // InteractiveObject and Shape, DisplayObjectContainer before Sprite and Stage.
  Graphics::registerClass();
  BitmapData::registerClass();
  DisplayObject::registerClass();
  InteractiveObject::registerClass();
  DisplayObjectContainer::registerClass();
  Sprite::registerClass();
  DefaultPreloader::registerClass();
  Shape::registerClass();
  Bitmap::registerClass();
  Stage::registerClass();
  LoaderInfo::registerClass();
  Application::registerClass();
}

}  // namespace openfl::display
