#pragma once
// Pixels as the rendering tests print them: AARRGGBB in hexadecimal, so that
// a failed probe reads like the colour it expected.
#include <cstdint>
#include <cstdio>
#include <string>

namespace support {

inline std::string hex(std::uint32_t pixel) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", pixel);
  return text;
}

}  // namespace support
