#pragma once
// A character and paragraph format. Every property may be unset (null): an
// unset property leaves the value it is merged over, so a format can describe
// just the difference it makes.
#include <cstdint>
#include <optional>

#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"


namespace openfl::text {

class TextFormat : public runtime::Object {
 public:
  static void registerClass();
  // The scripted constructor: font, size, color, bold, italic, underline, url,
  // target, align, leftMargin, rightMargin, indent, leading; each may be null.
  static runtime::Ref<TextFormat> create(runtime::String font, std::optional<std::int32_t> size,
                                         std::optional<std::int32_t> color, std::optional<bool> bold,
                                         std::optional<bool> italic, std::optional<bool> underline,
                                         runtime::String url, runtime::String target, runtime::String align,
                                         std::optional<std::int32_t> leftMargin,
                                         std::optional<std::int32_t> rightMargin, std::optional<std::int32_t> indent,
                                         std::optional<std::int32_t> leading);

  runtime::Ref<TextFormat> clone() const;
  // Copies every property of `other` that is set; null leaves this unchanged.
  void _merge(const runtime::Ref<TextFormat>& other);
  // Same set properties with the same values.
  bool equals(const TextFormat& other) const;
  // Unsets every property whose value differs from `other`'s (what a run of
  // formats has in common).
  void keepCommon(const TextFormat& other);

  runtime::String font;
  std::optional<std::int32_t> size;
  std::optional<std::int32_t> color;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;
  runtime::String align;  // a TextFormatAlign value
  std::optional<std::int32_t> leftMargin;
  std::optional<std::int32_t> rightMargin;
  std::optional<std::int32_t> indent;
  std::optional<std::int32_t> blockIndent;
  std::optional<std::int32_t> leading;
  std::optional<double> letterSpacing;
  std::optional<bool> kerning;
  runtime::String url;
  runtime::String target;
  // Ascent and descent as fractions of the size, from the font the text was
  // authored with; when both are set they give the line's height.
  std::optional<double> _ascent;
  std::optional<double> _descent;
};

}  // namespace openfl::text
