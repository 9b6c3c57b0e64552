#include "openfl/_internal/text/HTMLParser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

#include "lime/system/EndRequest.h"
#include "openfl/_internal/text/Utf8.h"
#include "openfl/text/TextFormatAlign.h"

namespace openfl::_internal::text {

using openfl::text::TextFormat;
using runtime::Ref;

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':'; }

// One entity at text[i] == '&': the decoded text and the bytes it took, or
// nothing when it is no entity this parser knows (the '&' is then text).
std::optional<std::pair<std::string, std::size_t>> entityAt(std::string_view text, std::size_t i) {
  const std::size_t semi = text.find(';', i);
  if (semi == std::string_view::npos || semi - i > 10) return std::nullopt;
  const std::string_view name = text.substr(i + 1, semi - i - 1);
  const std::size_t taken = semi - i + 1;
  if (name == "amp") return std::pair{std::string("&"), taken};
  if (name == "lt") return std::pair{std::string("<"), taken};
  if (name == "gt") return std::pair{std::string(">"), taken};
  if (name == "quot") return std::pair{std::string("\""), taken};
  if (name == "apos") return std::pair{std::string("'"), taken};
  if (name == "nbsp") return std::pair{utf8::encode(0xA0), taken};
  if (name.size() >= 2 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    std::uint32_t code = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    return std::pair{utf8::encode(static_cast<char32_t>(code)), taken};
  }
  return std::nullopt;
}

std::string decodeEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '&') {
      if (auto e = entityAt(text, i)) {
        out += e->first;
        i += e->second;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

std::optional<std::int32_t> parseInt(std::string_view s) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  std::int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc()) return std::nullopt;
  return v;
}

std::optional<double> parseFloat(std::string_view s) {
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc()) return std::nullopt;
  return v;
}

std::optional<std::int32_t> parseColor(std::string_view s) {
  if (s.starts_with("#")) {
    s.remove_prefix(1);
  } else if (s.starts_with("0x") || s.starts_with("0X")) {
    s.remove_prefix(2);
  }
  std::uint32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return static_cast<std::int32_t>(v & 0xFFFFFF);
}

struct Tag {
  std::string name;  // lower case
  bool closing = false;
  bool selfClosing = false;
  std::vector<std::pair<std::string, std::string>> attributes;  // names lower case, values decoded
  std::size_t length = 0;                                       // bytes of the markup

  const std::string* attribute(std::string_view n) const {
    for (const auto& [k, v] : attributes) {
      if (k == n) return &v;
    }
    return nullptr;
  }
};

// The tag at html[i] == '<', or nothing when the '<' starts no tag.
std::optional<Tag> tagAt(std::string_view html, std::size_t i) {
  Tag tag;
  std::size_t p = i + 1;
  if (p < html.size() && html[p] == '/') {
    tag.closing = true;
    ++p;
  }
  const std::size_t nameStart = p;
  while (p < html.size() && isNameChar(html[p])) ++p;
  if (p == nameStart || !std::isalpha(static_cast<unsigned char>(html[nameStart]))) return std::nullopt;
  tag.name = lower(html.substr(nameStart, p - nameStart));
  while (true) {
    while (p < html.size() && std::isspace(static_cast<unsigned char>(html[p]))) ++p;
    if (p >= html.size()) return std::nullopt;
    if (html[p] == '>') {
      ++p;
      break;
    }
    if (html[p] == '/' && p + 1 < html.size() && html[p + 1] == '>') {
      tag.selfClosing = true;
      p += 2;
      break;
    }
    const std::size_t attrStart = p;
    while (p < html.size() && isNameChar(html[p])) ++p;
    if (p == attrStart) return std::nullopt;
    std::string name = lower(html.substr(attrStart, p - attrStart));
    while (p < html.size() && std::isspace(static_cast<unsigned char>(html[p]))) ++p;
    std::string value;
    if (p < html.size() && html[p] == '=') {
      ++p;
      while (p < html.size() && std::isspace(static_cast<unsigned char>(html[p]))) ++p;
      if (p >= html.size()) return std::nullopt;
      if (html[p] == '"' || html[p] == '\'') {
        const char quote = html[p];
        const std::size_t close = html.find(quote, p + 1);
        if (close == std::string_view::npos) return std::nullopt;
        value = decodeEntities(html.substr(p + 1, close - p - 1));
        p = close + 1;
      } else {
        const std::size_t valueStart = p;
        while (p < html.size() && !std::isspace(static_cast<unsigned char>(html[p])) && html[p] != '>') ++p;
        value = decodeEntities(html.substr(valueStart, p - valueStart));
      }
    }
    tag.attributes.emplace_back(std::move(name), std::move(value));
  }
  tag.length = p - i;
  return tag;
}

// What an opening tag changes in the format, or null for a tag that changes nothing.
Ref<TextFormat> formatOf(const Tag& tag, const TextFormat& current) {
  auto f = runtime::make<TextFormat>();
  if (tag.name == "b") {
    f->bold = true;
  } else if (tag.name == "i") {
    f->italic = true;
  } else if (tag.name == "u") {
    f->underline = true;
  } else if (tag.name == "p") {
    if (const std::string* a = tag.attribute("align")) {
      const std::string v = lower(*a);
      using openfl::text::TextFormatAlign;
      for (const runtime::String& known : {TextFormatAlign::LEFT, TextFormatAlign::CENTER, TextFormatAlign::RIGHT,
                                           TextFormatAlign::JUSTIFY, TextFormatAlign::START, TextFormatAlign::END}) {
        if (known == std::string_view(v)) f->align = known;
      }
    }
  } else if (tag.name == "font") {
    if (const std::string* a = tag.attribute("face")) f->font = *a;
    if (const std::string* a = tag.attribute("size")) {
      if (auto v = parseInt(*a)) {
        // "+2" and "-2" are relative to the size around the tag.
        const bool relative = !a->empty() && ((*a)[0] == '+' || (*a)[0] == '-');
        // Nested relative sizes add up; keep the sum within an Int.
        const std::int64_t sum = std::int64_t{current.size.value_or(12)} + *v;
        f->size = relative ? static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX)) : *v;
      }
    }
    if (const std::string* a = tag.attribute("color")) f->color = parseColor(*a);
    if (const std::string* a = tag.attribute("letterspacing")) f->letterSpacing = parseFloat(*a);
  } else if (tag.name == "a") {
    if (const std::string* a = tag.attribute("href")) f->url = *a;
    if (const std::string* a = tag.attribute("target")) f->target = *a;
  } else if (tag.name == "textformat") {
    if (const std::string* a = tag.attribute("leftmargin")) f->leftMargin = parseInt(*a);
    if (const std::string* a = tag.attribute("rightmargin")) f->rightMargin = parseInt(*a);
    if (const std::string* a = tag.attribute("indent")) f->indent = parseInt(*a);
    if (const std::string* a = tag.attribute("blockindent")) f->blockIndent = parseInt(*a);
    if (const std::string* a = tag.attribute("leading")) f->leading = parseInt(*a);
  } else {
    return nullptr;
  }
  return f;
}

class Builder {
 public:
  explicit Builder(const Ref<TextFormat>& base) : base_(base ? base->clone() : runtime::make<TextFormat>()) {
    current_ = base_;
  }

  void open(const Tag& tag) {
    if (tag.name == "br") {
      append("\n");
      return;
    }
    if (tag.name == "p") {
      if (pendingBreak_ || (!out_.text.empty() && out_.text.back() != '\n')) append("\n");
      pendingBreak_ = false;
    }
    if (tag.selfClosing) return;
    Ref<TextFormat> merged = current_;
    if (Ref<TextFormat> change = formatOf(tag, *current_)) {
      merged = current_->clone();
      merged->_merge(change);
    }
    openByName_[tag.name].push_back(stack_.size());
    stack_.push_back({tag.name, merged});
    current_ = merged;
  }

  // Ends the innermost open tag of that name and every tag opened inside it;
  // the format goes back to the one in force before it opened.
  void close(const Tag& tag) {
    auto open = openByName_.find(tag.name);
    if (open == openByName_.end() || open->second.empty()) return;
    const std::size_t at = open->second.back();
    while (stack_.size() > at) {
      openByName_[stack_.back().first].pop_back();
      stack_.pop_back();
    }
    current_ = stack_.empty() ? base_ : stack_.back().second;
    if (tag.name == "p") pendingBreak_ = true;
  }

  void text(std::string_view s) {
    if (s.empty()) return;
    if (pendingBreak_) {
      pendingBreak_ = false;
      append("\n");
    }
    append(s);
  }

  ParsedText finish() { return std::move(out_); }

 private:
  void append(std::string_view s) {
    const std::size_t start = out_.text.size();
    out_.text += s;
    if (!out_.ranges.empty() && out_.ranges.back().end == start && out_.ranges.back().format->equals(*current_)) {
      out_.ranges.back().end = out_.text.size();
    } else {
      out_.ranges.push_back({current_->clone(), start, out_.text.size()});
    }
  }

  Ref<TextFormat> base_;
  Ref<TextFormat> current_;  // shared with the stack's top: never changed in place
  // Each open tag with the format in force inside it (the base merged with
  // every open tag's change up to it), so that opening and closing cost no
  // walk over the tags around them.
  std::vector<std::pair<std::string, Ref<TextFormat>>> stack_;
  std::unordered_map<std::string, std::vector<std::size_t>> openByName_;  // stack positions, innermost last
  bool pendingBreak_ = false;
  ParsedText out_;
};

}  // namespace

/*
 * Paragraphs: a <p> starts on a new line, and text after a </p> does too, so
 * "<p>a</p><p>b</p>" reads "a\nb" and an empty paragraph between them leaves an
 * empty line; the text does not end in a line break for its last </p>. Tags
 * close by name: a closing tag ends the innermost open tag of that name and
 * every tag opened inside it; a closing tag with no open match is ignored.
 */
ParsedText HTMLParser::parse(std::string_view source, const Ref<TextFormat>& base) {
  const std::string valid = utf8::makeValid(source);
  const std::string_view html = valid;
  Builder builder(base);
  std::string pending;
  auto flush = [&] {
    builder.text(pending);
    pending.clear();
  };
  for (std::size_t i = 0; i < html.size();) {
    const char c = html[i];
    if (c == '<') {
      if (html.substr(i, 4) == "<!--") {
        const std::size_t end = html.find("-->", i + 4);
        i = end == std::string_view::npos ? html.size() : end + 3;
        continue;
      }
      if (auto tag = tagAt(html, i)) {
        lime::system::EndRequest::checkpoint();
        flush();
        if (tag->closing) {
          builder.close(*tag);
        } else {
          builder.open(*tag);
        }
        i += tag->length;
        continue;
      }
    } else if (c == '&') {
      if (auto e = entityAt(html, i)) {
        pending += e->first;
        i += e->second;
        continue;
      }
    }
    pending += c;
    ++i;
  }
  flush();
  return builder.finish();
}

std::string HTMLParser::escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace openfl::_internal::text
