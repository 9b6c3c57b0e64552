/*
 * Registers the five filter classes with the runtime, starting with BitmapFilter and then its
 * subclasses, each of which registers itself.
 */
#include "openfl/filters/PlatformClasses.h"

#include "openfl/filters/BitmapFilter.h"
#include "openfl/filters/BlurFilter.h"
#include "openfl/filters/ColorMatrixFilter.h"
#include "openfl/filters/DropShadowFilter.h"
#include "openfl/filters/GlowFilter.h"

namespace openfl::filters {

void registerPlatformClasses() {
  BitmapFilter::registerClass();
  BlurFilter::registerClass();
  ColorMatrixFilter::registerClass();
  DropShadowFilter::registerClass();
  GlowFilter::registerClass();
}

}  // namespace openfl::filters
