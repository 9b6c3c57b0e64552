#include "lime/graphics/Image.h"

namespace lime::graphics {

void registerPlatformClasses() {
  runtime::ClassBuilder<ImageBuffer>("lime.graphics.ImageBuffer")
      .field("width", &ImageBuffer::width)
      .field("height", &ImageBuffer::height)
      .field("transparent", &ImageBuffer::transparent);
  runtime::ClassBuilder<Image>("lime.graphics.Image")
      .field("buffer", &Image::buffer)
      .field("width", &Image::width)
      .field("height", &Image::height);
}

}  // namespace lime::graphics
