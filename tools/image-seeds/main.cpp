// image-seeds DIR: writes the seed inputs of the image decoders' fuzz target
// (tiny PNG and JPEG files made by the project's own encoders) into DIR.
#include <cstdio>
#include <fstream>
#include <string>

#include "lime/graphics/Image.h"
#include "lime/utils/Bytes.h"
#include "openfl/OpenflClasses.h"

using lime::graphics::Image;

namespace {

// A small picture with something in every channel: a colour gradient and a
// diagonal alpha ramp.
runtime::Ref<Image> picture(int size, bool transparent) {
  auto image = Image::create(nullptr, size, size, runtime::Value());
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::uint32_t a = transparent ? static_cast<std::uint32_t>((x + y) * 255 / (2 * size - 2)) : 255;
      std::uint32_t r = x * 255 / (size - 1), g = y * 255 / (size - 1), b = (x * y) & 0xFF;
      image->setPixel32(x, y, a << 24 | r << 16 | g << 8 | b);
    }
  }
  image->set_transparent(transparent);
  return image;
}

bool write(const std::string& path, const runtime::Ref<lime::utils::Bytes>& bytes) {
  if (!bytes) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes->data.data()), static_cast<std::streamsize>(bytes->data.size()));
  std::printf("%s: %zu bytes\n", path.c_str(), bytes->data.size());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: image-seeds DIR\n");
    return 2;
  }
  openfl::registerLayerClasses();
  const std::string dir = argv[1];
  bool ok = write(dir + "/rgba-8.png", picture(8, true)->encodePNG()) &&
            write(dir + "/rgb-5.png", picture(5, false)->encodePNG()) &&
            write(dir + "/rgb-16.jpg", picture(16, false)->encodeJPEG(75)) &&
            write(dir + "/rgb-3.jpg", picture(3, false)->encodeJPEG(20));
  return ok ? 0 : 1;
}
