/*
 * Registers ImageBuffer and then Image with the runtime class system.
 */
#include "lime/graphics/PlatformClasses.h"

#include "lime/graphics/Image.h"

namespace lime::graphics {

void registerPlatformClasses() {
  ImageBuffer::registerClass();
  Image::registerClass();
}

}  // namespace lime::graphics
