#pragma once
// JPEG through libjpeg-turbo.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lime/graphics/Image.h"

namespace lime::graphics::format {

// True when the data starts with a JPEG start-of-image marker.
bool isJPEG(const std::uint8_t* data, std::size_t size);
// Null for data that is not a complete, valid JPEG.
runtime::Ref<ImageBuffer> decodeJPEG(const std::uint8_t* data, std::size_t size);
// Baseline JPEG at `quality` (clamped to 1-100); empty on failure.
std::vector<std::uint8_t> encodeJPEG(const ImageBuffer& buffer, int quality);

}  // namespace lime::graphics::format
