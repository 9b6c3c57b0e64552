#pragma once
// Builds a symbol library: symbols get ids in the order they are added, and
// the library is written out as one openfl._internal.swf.SWFLite object.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Drawing.h"
#include "Outlines.h"
#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace demopack {

// What a frame object sets on the display object it places or changes;
// unset members leave the object as it is.
struct Placement {
  runtime::Value matrix;
  runtime::Value colorTransform;
  runtime::Ref<runtime::Array> filters;
  runtime::Value visible;
  runtime::String name;
};

class Timeline {
 public:
  explicit Timeline(int frames = 1);

  int frames() const { return static_cast<int>(frames_.size()); }
  // Places a new instance of `symbol` at `depth` on `frame` (1-based); the
  // result names the instance for later changes.
  int place(int frame, std::int32_t symbol, int depth, const Placement& placement = {});
  void change(int frame, int instance, const Placement& placement);
  void remove(int frame, int instance);
  void label(int frame, const std::string& text);

  runtime::Ref<runtime::Array> build() const;

 private:
  struct Change {
    int type;  // FrameObjectType index
    int instance;
    Placement placement;
  };
  struct Instance {
    std::int32_t symbol;
    int depth;
  };
  struct FrameData {
    std::string label;
    std::vector<Change> changes;
  };
  FrameData& at(int frame);

  std::vector<FrameData> frames_;
  std::vector<Instance> instances_;
};

// One run of static text, drawn from glyph outlines.
struct TextRun {
  std::u32string text;
  double x = 0, y = 0;  // pen start: left end of the baseline, in pixels
  double size = 16;     // em height in pixels
  std::uint32_t argb = 0xFF000000;
};

// A text field placed by the timeline.
struct TextBox {
  double x = 0, y = 0, width = 100, height = 20;  // pixels
  double size = 16;
  std::uint32_t rgb = 0;
  std::string fontName;
  bool multiline = true;
  bool wordWrap = true;
  std::string align;  // "", "center", "right" or "justify"
  double leading = 0;  // pixels
  std::string text;
};

class Library {
 public:
  // `font` supplies the outlines of every static text of the library, under
  // the font name `fontName`.
  Library(Outlines& font, std::string fontName);

  std::int32_t shape(const Drawing& drawing);
  std::int32_t bitmap(const std::string& path, const std::string& alphaPath = {});
  std::int32_t staticText(const std::vector<TextRun>& runs);
  std::int32_t textField(const TextBox& box);
  std::int32_t sprite(const std::string& className, const Timeline& timeline);

  // Width of a run of text in pixels, as staticText lays it out.
  double width(const std::u32string& text, double size);

  // The library object; `root` is the main timeline.
  runtime::Value build(double frameRate, const Timeline& root);

 private:
  std::int32_t add(runtime::Ref<runtime::Object> symbol);
  std::int32_t glyphIndex(char32_t code);
  std::int32_t advanceTwips(char32_t code, double size);
  runtime::Ref<runtime::Object> fontSymbol() const;

  Outlines& font_;
  std::string fontName_;
  std::int32_t fontId_;
  std::vector<char32_t> fontCodes_;
  std::map<char32_t, std::int32_t> fontIndex_;
  std::vector<runtime::Ref<runtime::Object>> symbols_;
};

}  // namespace demopack
