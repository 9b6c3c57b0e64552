#include "lime/_internal/backend/native/NativeBackend.h"

#include <algorithm>
#include <chrono>
#include <string_view>

// Data words that ask hybrid-graphics drivers for the discrete GPU. Drivers
// look them up among the program's exported symbols; where no such driver
// exists they are inert.
extern "C" {
__attribute__((visibility("default"), used)) std::uint32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"), used)) int AmdPowerXpressRequestHighPerformance = 1;
}

namespace lime::_internal::backend::native {

namespace {

// The length of the UTF-8 sequence starting at `at`: its lead byte's length,
// as far as continuation bytes follow; 1 for a byte that starts none.
std::size_t sequenceAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  std::size_t n = 1;
  while (n < length && at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// `line` cut to kErrorBoxColumns characters, the last three of them "...".
std::string cutLine(std::string_view line) {
  std::size_t at = 0, characters = 0, keep = 0;
  for (; at < line.size(); at += sequenceAt(line, at), ++characters) {
    if (characters == kErrorBoxColumns - 3) keep = at;
    if (characters == kErrorBoxColumns) return std::string(line.substr(0, keep)) + "...";
  }
  return std::string(line);
}

}  // namespace

std::string errorBoxText(const std::string& message) {
  std::string out;
  std::string_view rest(message);
  for (std::size_t lines = 0;; ++lines) {
    if (lines == kErrorBoxLines - 1 && rest.find('\n') != std::string_view::npos) return out + "...";
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    out += cutLine(rest.substr(0, end));
    if (end == rest.size()) return out;
    out += '\n';
    rest.remove_prefix(end + 1);
  }
}

double monotonicMs() {
  using clock = std::chrono::steady_clock;
  static const clock::time_point epoch = clock::now();
  return std::chrono::duration<double, std::milli>(clock::now() - epoch).count();
}

std::uint32_t FramePixels::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return pixels[static_cast<std::size_t>(y) * width + x];
}

}  // namespace lime::_internal::backend::native
