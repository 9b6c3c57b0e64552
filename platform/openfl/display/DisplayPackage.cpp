/*
 * Registers the package's runtime classes with the class builder in one fixed order, starting with
 * the errors and filters it uses. Each call hands a type's constructor, fields and methods to the
 * runtime; a class naming a base is registered after that base.
 */
#include "openfl/display/DisplayPackage.h"

#include "openfl/Lib.h"
#include "openfl/display/Application.h"
#include "openfl/display/Bitmap.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/DefaultPreloader.h"
#include "openfl/display/DisplayObjectContainer.h"
#include "openfl/display/Graphics.h"
#include "openfl/display/LoaderInfo.h"
#include "openfl/display/Shape.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"
#include "openfl/errors/Error.h"
#include "openfl/filters/BitmapFilter.h"
#include "openfl/utils/ByteArray.h"
#include "openfl/utils/Timer.h"

namespace openfl::display {

void registerPlatformClasses() {
  errors::Error::registerClasses();
  filters::BitmapFilter::registerClasses();
  Graphics::registerClass();
  BitmapData::registerClass();
  // DisplayObject, InteractiveObject, DisplayObjectContainer and Sprite follow one another here,
  // and DisplayObjectContainer's registration names InteractiveObject as its base.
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
  Lib::registerClass();
  utils::Timer::registerClass();
  utils::ByteArray::registerClass();
}

}  // namespace openfl::display
