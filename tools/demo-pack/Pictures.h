#pragma once
// The pack's bitmaps, painted pixel by pixel: the turtle's shell (an opaque
// picture and a separate mask whose red channel becomes its alpha), and a
// paper tile for the text panel.
#include "lime/graphics/Image.h"

namespace demopack {

struct ShellSize {
  static constexpr int width = 240;
  static constexpr int height = 150;
};

runtime::Ref<lime::graphics::Image> shellPicture();
runtime::Ref<lime::graphics::Image> shellMask();
runtime::Ref<lime::graphics::Image> paperTile();

}  // namespace demopack
