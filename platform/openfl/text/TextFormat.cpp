/*
 * Builds formats from the scripted constructor's arguments and copies, merges, compares and
 * intersects them over one shared property list. clone, _merge, equals and keepCommon each walk
 * forEachProperty, so a property listed there takes part in all four, while registerClass names
 * the by-name fields separately.
 */
#include "openfl/text/TextFormat.h"

#include "runtime/ClassBuilder.h"

namespace openfl::text {

using runtime::Ref;

// Sets only the properties the constructor names; blockIndent, letterSpacing, kerning and the
// ascent and descent stay unset.
Ref<TextFormat> TextFormat::create(runtime::String font, std::optional<std::int32_t> size,
                                   std::optional<std::int32_t> color, std::optional<bool> bold,
                                   std::optional<bool> italic, std::optional<bool> underline, runtime::String url,
                                   runtime::String target, runtime::String align,
                                   std::optional<std::int32_t> leftMargin, std::optional<std::int32_t> rightMargin,
                                   std::optional<std::int32_t> indent, std::optional<std::int32_t> leading) {
  auto f = runtime::make<TextFormat>();
  f->font = std::move(font);
  f->size = size;
  f->color = color;
  f->bold = bold;
  f->italic = italic;
  f->underline = underline;
  f->url = std::move(url);
  f->target = std::move(target);
  f->align = std::move(align);
  f->leftMargin = leftMargin;
  f->rightMargin = rightMargin;
  f->indent = indent;
  f->leading = leading;
  return f;
}

namespace {

// Every property once, so that clone, merge and comparison cannot drift apart.
template <class F>
void forEachProperty(F&& f) {
  f(&TextFormat::font);
  f(&TextFormat::size);
  f(&TextFormat::color);
  f(&TextFormat::bold);
  f(&TextFormat::italic);
  f(&TextFormat::underline);
  f(&TextFormat::align);
  f(&TextFormat::leftMargin);
  f(&TextFormat::rightMargin);
  f(&TextFormat::indent);
  f(&TextFormat::blockIndent);
  f(&TextFormat::leading);
  f(&TextFormat::letterSpacing);
  f(&TextFormat::kerning);
  f(&TextFormat::url);
  f(&TextFormat::target);
  f(&TextFormat::_ascent);
  f(&TextFormat::_descent);
}

// Only a null string counts as unset; any other string is set and overrides in _merge.
bool isSet(const runtime::String& s) { return !s.isNull(); }
template <class T>
bool isSet(const std::optional<T>& o) {
  return o.has_value();
}

}  // namespace

Ref<TextFormat> TextFormat::clone() const {
  auto f = runtime::make<TextFormat>();
  forEachProperty([&](auto member) { (*f).*member = this->*member; });
  return f;
}

// A property unset in other keeps this one's value: merging a format with only size 14 over one
// with a font and size 12 gives that font at size 14.
void TextFormat::_merge(const Ref<TextFormat>& other) {
  if (!other) return;
  forEachProperty([&](auto member) {
    if (isSet((*other).*member)) this->*member = (*other).*member;
  });
}

// For the optional properties, two unset values compare equal and an unset one differs from any
// set one, so which properties are set matters as well as their values.
bool TextFormat::equals(const TextFormat& other) const {
  bool same = true;
  forEachProperty([&](auto member) { same = same && this->*member == other.*member; });
  return same;
}

// Applied over each format of a run in turn, it keeps only what all share: bold true against bold
// false unsets bold, and an optional property unset in either ends up unset.
void TextFormat::keepCommon(const TextFormat& other) {
  forEachProperty([&](auto member) {
    if (!(this->*member == other.*member)) this->*member = {};
  });
}

// The ascent and descent are exposed as __ascent and __descent, and _merge as __merge.
void TextFormat::registerClass() {
  runtime::ClassBuilder<TextFormat>("openfl.text.TextFormat")
      .constructor(&TextFormat::create)
      .field("font", &TextFormat::font)
      .field("size", &TextFormat::size)
      .field("color", &TextFormat::color)
      .field("bold", &TextFormat::bold)
      .field("italic", &TextFormat::italic)
      .field("underline", &TextFormat::underline)
      .field("align", &TextFormat::align)
      .field("leftMargin", &TextFormat::leftMargin)
      .field("rightMargin", &TextFormat::rightMargin)
      .field("indent", &TextFormat::indent)
      .field("blockIndent", &TextFormat::blockIndent)
      .field("leading", &TextFormat::leading)
      .field("letterSpacing", &TextFormat::letterSpacing)
      .field("kerning", &TextFormat::kerning)
      .field("url", &TextFormat::url)
      .field("target", &TextFormat::target)
      .field("__ascent", &TextFormat::_ascent)
      .field("__descent", &TextFormat::_descent)
      .method("clone", &TextFormat::clone)
      .method("__merge", &TextFormat::_merge);
}

}  // namespace openfl::text
