#include "openfl/_internal/text/FontConfig.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <sys/auxv.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lime/_internal/FileData.h"
#include "lime/text/FreeTypeHandles.h"

namespace openfl::_internal::text {

namespace {

using PatternPtr = runtime::CHandle<FcPattern, FcPatternDestroy>;

struct PixelGrid {
  bool pixel = false;
  int size = 0;
};

// Pango matches and sorts the fonts of each new font set on short-lived
// threads of its own, named "[pango] ...". They read the configuration's font
// patterns, and the last of them to finish drops the font set's entry from the
// font map's cache tables without a lock. Changing the configuration, or
// clearing or closing the font map, while one runs races with them: a crash
// in a hash table lookup. So those wait for the threads first. A sort takes
// milliseconds; past the bound the change goes ahead as it would have.
//
// A thread takes its name once it first runs; until then it bears the name of
// the thread that started it (this one: text is laid out on the main thread),
// which on a loaded machine can last a while. So another thread of this
// thread's name started within the last quarter second counts as one of
// Pango's too. The program names its own threads as it starts them.
constexpr double kJustStartedSeconds = 0.25;

std::string nameOf(const std::filesystem::path& task) {
  std::string name;
  std::getline(std::ifstream(task / "comm"), name);
  return name;
}

double secondsSinceBoot() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// When the thread started, in seconds since boot: the 22nd field of its stat,
// counted after its name, which is in parentheses and may hold anything.
std::optional<double> startedAt(const std::filesystem::path& task) {
  std::string stat;
  std::getline(std::ifstream(task / "stat"), stat);
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(nameEnd + 1));
  std::string skipped;
  for (int field = 3; field < 22; ++field) fields >> skipped;
  unsigned long long ticks = 0;
  if (!(fields >> ticks)) return std::nullopt;
  return static_cast<double>(ticks) / static_cast<double>(getauxval(AT_CLKTCK));
}

bool pangoThreadsRunning() {
  const std::string self = std::to_string(gettid());
  const std::string selfName = nameOf("/proc/thread-self");
  const double now = secondsSinceBoot();
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    if (task.path().filename() == self) continue;
    const std::string name = nameOf(task.path());
    if (name.starts_with("[pango] ")) return true;
    if (name != selfName) continue;
    const std::optional<double> started = startedAt(task.path());
    if (started && now - *started < kJustStartedSeconds) return true;
  }
  return false;
}

void waitForPangoThreads() {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (pangoThreadsRunning() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
}

std::string absolutePath(const std::string& path) {
  char buffer[PATH_MAX];
  if (!realpath(path.c_str(), buffer)) return {};
  return buffer;
}

bool patternHasFile(FcPattern* pattern, const std::string& file) {
  FcChar8* value = nullptr;
  return FcPatternGetString(pattern, FC_FILE, 0, &value) == FcResultMatch &&
         file == reinterpret_cast<const char*>(value);
}

bool patternHasFamily(FcPattern* pattern, const std::string& family) {
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    if (family == reinterpret_cast<const char*>(value)) return true;
  }
  return false;
}

// Puts `family` in front of the pattern's family names, so that a request for
// it matches this font before anything else (the family-language list is kept
// parallel to the family list).
void prependFamily(FcPattern* pattern, const std::string& family) {
  FcValue name;
  name.type = FcTypeString;
  name.u.s = reinterpret_cast<const FcChar8*>(family.c_str());
  FcPatternAdd(pattern, FC_FAMILY, name, FcFalse);
  FcValue lang;
  lang.type = FcTypeString;
  lang.u.s = reinterpret_cast<const FcChar8*>("en");
  FcPatternAdd(pattern, FC_FAMILYLANG, lang, FcFalse);
}

// Whether every contour of the outline runs only in straight horizontal and
// vertical steps between on-curve points.
bool isRectilinear(const FT_Outline& outline) {
  int first = 0;
  for (int c = 0; c < outline.n_contours; ++c) {
    const int last = outline.contours[c];
    for (int i = first; i <= last; ++i) {
      const int next = i == last ? first : i + 1;
      if (FT_CURVE_TAG(outline.tags[i]) != FT_CURVE_TAG_ON) return false;
      const FT_Vector& a = outline.points[i];
      const FT_Vector& b = outline.points[next];
      if (a.x != b.x && a.y != b.y) return false;
    }
    first = last + 1;
  }
  return true;
}

/*
 * A pixel font draws its glyphs from squares: its outlines have only
 * horizontal and vertical edges, and their corners sit on a grid of whole
 * pixels at the design size (each glyph's grid may be shifted by its side
 * bearing or a baseline that is not a whole pixel, and some such fonts draw
 * strokes a little wider than a pixel, so a quarter of a pixel is allowed).
 * Sampling glyphs of different shapes gives both: rectilinear outlines, and
 * the coarsest grid they all fit as the design size (0 when none fits). A
 * font made only of bitmap strikes is a pixel font at its first strike's height.
 */
PixelGrid detectPixelGrid(const std::string& path) {
  PixelGrid result;
  FT_Library libraryHandle = nullptr;
  if (FT_Init_FreeType(&libraryHandle) != 0) return result;
  lime::text::FreeTypeLibrary library(libraryHandle);
  FT_Face face = nullptr;
  if (FT_New_Face(library.get(), path.c_str(), 0, &face) == 0) {
    lime::text::FreeTypeFace faceOwner(face);
    if (!FT_IS_SCALABLE(face)) {
      result.pixel = face->num_fixed_sizes > 0;
      if (result.pixel) result.size = face->available_sizes[0].height;
    } else {
      // Per glyph, its x coordinates and its y coordinates.
      std::vector<std::vector<double>> axes;
      std::size_t points = 0;
      bool rectilinear = true;
      for (char32_t c : std::u32string(U"AHMWXamswx0248\u3042\u56FD\u5B57")) {
        if (FT_Get_Char_Index(face, c) == 0) continue;
        if (FT_Load_Char(face, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) continue;
        const FT_Outline& outline = face->glyph->outline;
        if (outline.n_points == 0) continue;
        rectilinear = rectilinear && isRectilinear(outline);
        std::vector<double> xs, ys;
        for (int i = 0; i < outline.n_points; ++i) {
          xs.push_back(static_cast<double>(outline.points[i].x));
          ys.push_back(static_cast<double>(outline.points[i].y));
        }
        points += xs.size();
        axes.push_back(std::move(xs));
        axes.push_back(std::move(ys));
      }
      auto fits = [&](double step) {
        const double tolerance = step / 4;
        for (const std::vector<double>& axis : axes) {
          const double first = std::fmod(axis.front(), step);
          for (double v : axis) {
            // Distance of v's place in the grid from the first point's, around the circle.
            const double d = std::fmod(std::fmod(v, step) - first + 1.5 * step, step) - step / 2;
            if (std::abs(d) > tolerance) return false;
          }
        }
        return true;
      };
      result.pixel = rectilinear && points >= 32;
      const double unitsPerEm = face->units_per_EM;
      if (result.pixel && unitsPerEm > 0) {
        for (int size = 5; size <= 48 && result.size == 0; ++size) {
          if (fits(unitsPerEm / size)) result.size = size;
        }
      }
    }
  }
  return result;
}

}  // namespace

FontConfig& FontConfig::instance() {
  static FontConfig config;
  return config;
}

FontConfig::FontConfig() = default;

FontConfig::~FontConfig() { release(); }

void FontConfig::release() {
  if (fontMap_) {
    waitForPangoThreads();
    // The font map keeps a reference to its configuration that its finalizer
    // does not drop; taking the configuration away first releases it.
    pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(fontMap_.get()));
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_.get()), nullptr);
  }
  fontMap_.reset();
  config_.reset();
  for (const std::string& file : dataFiles_) std::remove(file.c_str());
  dataFiles_.clear();
  if (!dataDirectory_.empty()) rmdir(dataDirectory_.c_str());
  dataDirectory_.clear();
}

void FontConfig::ensure() {
  if (config_) return;
  config_.reset(systemFonts_ ? FcInitLoadConfigAndFonts() : FcConfigCreate());
  // A new font map sets up fontconfig's default configuration on a thread of
  // its own, reading every configuration file a second time while start-up
  // goes on. With this one as the default there is nothing left for it to do.
  FcConfigSetCurrent(config_.get());
  fontMap_.reset(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT));
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_.get()), config_.get());
}

void FontConfig::reset(bool systemFonts) {
  release();
  fonts_.clear();
  systemFonts_ = systemFonts;
  ++serial_;
}

PangoFontMap* FontConfig::fontMap() {
  ensure();
  return fontMap_.get();
}

const RegisteredFont* FontConfig::find(std::string_view family) const {
  auto it = fonts_.find(family);
  return it == fonts_.end() ? nullptr : &it->second;
}

/*
 * fontconfig keeps the path as given and cairo opens the file later by that
 * path, so the file is added by its absolute path. The file's patterns (one
 * per face) get the program's name for the font in front of their own family
 * names: a text format naming "k8x12L" then draws with this file's glyphs even
 * when the file calls its family something else. Registering the same file
 * again under another name adds that name too.
 */
bool FontConfig::registerFile(const std::string& path, const std::string& family) {
  if (family.empty()) return false;
  const std::string file = absolutePath(path);
  using lime::_internal::FileKind;
  using lime::_internal::ReadStatus;
  if (file.empty() || lime::_internal::checkFile(file, FileKind::Font) != ReadStatus::Ok) return false;
  ensure();
  auto facesOf = [&] {
    std::vector<FcPattern*> faces;
    if (FcFontSet* set = FcConfigGetFonts(config_.get(), FcSetApplication)) {
      for (int i = 0; i < set->nfont; ++i) {
        if (patternHasFile(set->fonts[i], file)) faces.push_back(set->fonts[i]);
      }
    }
    return faces;
  };
  waitForPangoThreads();
  std::vector<FcPattern*> faces = facesOf();
  if (faces.empty()) {
    FcConfigAppFontAddFile(config_.get(), reinterpret_cast<const FcChar8*>(file.c_str()));
    faces = facesOf();
    if (faces.empty()) return false;
  }
  for (FcPattern* face : faces) {
    if (!patternHasFamily(face, family)) prependFamily(face, family);
  }
  const PixelGrid grid = detectPixelGrid(file);
  if (grid.pixel) {
    // Aliased drawing samples pixel centres; a pixel font whose squares do not
    // sit exactly on the pixel grid (shifted by a fraction, or strokes a little
    // wider than a pixel) would gain or lose whole rows that way. The
    // auto-hinter moves its edges onto the grid first, which gives back the
    // design's pixels at its size and at whole multiples.
    for (FcPattern* face : faces) {
      FcPatternDel(face, FC_AUTOHINT);
      FcPatternAddBool(face, FC_AUTOHINT, FcTrue);
    }
  }
  fonts_[family] = RegisteredFont{family, file, familyOfFile(file), grid.pixel, grid.size};
  pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fontMap_.get()));
  ++serial_;
  return true;
}

bool FontConfig::registerData(const std::vector<std::uint8_t>& data, const std::string& family) {
  if (data.empty() || family.empty()) return false;
  if (dataDirectory_.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mascot-fonts-XXXXXX";
    if (!mkdtemp(pattern.data())) return false;
    dataDirectory_ = pattern;
  }
  const std::string file = dataDirectory_ + "/" + std::to_string(dataFiles_.size()) + ".font";
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(data.data(), 1, data.size(), out) == data.size();
  const bool closed = std::fclose(out) == 0;
  dataFiles_.push_back(file);
  return written && closed && registerFile(file, family);
}

std::string FontConfig::familyOfFile(const std::string& path) {
  int count = 0;
  PatternPtr pattern(FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count));
  if (!pattern) return {};
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern.get(), FC_FAMILY, 0, &value) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(value);
}

}  // namespace openfl::_internal::text
