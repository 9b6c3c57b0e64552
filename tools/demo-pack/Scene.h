#pragma once
// The mascot's symbol library: the character picture, the text panel and its
// next-line mark, the speech balloon, and the four state clips of each of the
// five category buttons, under the linkage names the program asks for.
#include <array>
#include <string>

#include "Outlines.h"
#include "runtime/Value.h"

namespace demopack {

// Where the library's files lie under the asset root.
struct LibraryFiles {
  static constexpr const char* text = "lib/zelvic/zelvic.dat";
  static constexpr const char* shell = "lib/zelvic/shell.png";
  static constexpr const char* shellAlpha = "lib/zelvic/shell-alpha.png";
  static constexpr const char* paper = "lib/zelvic/paper.png";
};

// The registered name of the program's font, which the text fields ask for.
inline constexpr const char* kFontName = "k8x12L";
// Every text of the pack is set at the pixel font's design size, so it stays crisp.
inline constexpr int kTextSize = 16;

inline constexpr std::array<const char*, 5> kCategories{"Uranai", "Serif", "Song", "Story", "Ten"};

// Frame numbers of the balloon: it has popped in by the first, its script
// pauses it at the second (frame index 60), it hides at its last.
struct BalloonFrames {
  static constexpr int shown = 5;
  static constexpr int pause = 61;
  static constexpr int total = 100;
};

runtime::Value buildMascotLibrary(Outlines& font);

}  // namespace demopack
