#pragma once
// PNG through libpng.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lime/graphics/Image.h"

namespace lime::graphics::format {

// True when the data starts with the PNG signature.
bool isPNG(const std::uint8_t* data, std::size_t size);
// False when the header promises more pixel data (at its size, bit depth and
// channels) than the file can hold compressed, or an image beyond the limits.
bool plausiblePNGSize(const std::uint8_t* data, std::size_t size);
// Null for data that is not a complete, valid PNG.
runtime::Ref<ImageBuffer> decodePNG(const std::uint8_t* data, std::size_t size);
// The file bytes; empty when the buffer cannot be written.
std::vector<std::uint8_t> encodePNG(const ImageBuffer& buffer);

}  // namespace lime::graphics::format
