// Token reading: numbers, strings, byte arrays, dates and the names of
// classes, enums and constructors (the format is described in Unserializer.cpp).
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "lime/utils/Bytes.h"
#include "serialization/Unserializer.h"

namespace serialization {

using runtime::Array;
using runtime::ClassInfo;
using runtime::EnumInfo;
using runtime::Object;
using runtime::Ref;
using runtime::String;
using runtime::Value;
namespace token = runtime::serial::token;

namespace {

bool isFloatChar(unsigned char c) { return (c >= '+' && c <= '9') || c == 'e' || c == 'E'; }

int hexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// An optional leading "-", then decimal digits at `p` in wrapping 32-bit
// arithmetic; `p` ends on the first other byte. The text ends in a 0 byte,
// which ends every number.
std::int32_t scanDigits(const char*& p) {
  bool negative = *p == '-';
  p += negative;
  std::uint32_t value = 0;
  for (unsigned digit; (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p) value = value * 10 + digit;
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// A plain decimal at `p`: an optional sign, then at most 15 digits with at most
// one "." among them, ended by a byte that cannot continue a float run. It is
// exact as an integer over an exact power of ten, and one division rounds it
// correctly. Gives false, leaving `p`, for anything else.
bool readPlainDecimal(const char*& p, double& value) {
  static const double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* q = p;
  bool negative = *q == '-';
  if (negative || *q == '+') ++q;
  std::uint64_t mantissa = 0;
  int digits = 0;
  int fraction = 0;
  bool dot = false;
  for (;; ++q) {
    unsigned digit = static_cast<unsigned char>(*q) - unsigned{'0'};
    if (digit <= 9) {
      if (++digits > 15) return false;
      mantissa = mantissa * 10 + digit;
      fraction += dot;
    } else if (*q == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
  }
  if (digits == 0 || isFloatChar(static_cast<unsigned char>(*q))) return false;
  double v = static_cast<double>(mantissa) / kPowers[fraction];
  value = negative ? -v : v;
  p = q;
  return true;
}

// Eight bytes of the text as one little-endian word: its first byte lowest.
std::uint64_t loadWord(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// How many of a word's bytes, from its first, are decimal digits (0 to 8).
int digitRun(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  std::uint64_t x = w ^ (kOnes * '0');  // digits become 0 to 9
  // A byte's high bit ends up set when it is 10 or more; no carry crosses bytes.
  std::uint64_t over = (((x & (kOnes * 0x7F)) + kOnes * (0x80 - 10)) | x) & (kOnes * 0x80);
  return std::countr_zero(over) / 8;
}

// The value of the first `n` (0 to 7) bytes of a word, all of them digits.
std::uint64_t digitsValue(std::uint64_t w, int n) {
  // Shifted up in two steps, so that no digits (a shift by 64) gives 0; the
  // bytes below become leading zero digits.
  std::uint64_t v = ((w & 0x0F0F0F0F0F0F0F0F) << (8 * (8 - n) - 1)) << 1;
  v = v * 10 + (v >> 8);
  return (((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
          (((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
         32;
}

// readPlainDecimal for the usual case of at most 7 digits before and after the
// ".", found a word at a time and without branches on the digits: the same
// integer over the same power of ten, so the same value. Needs 18 readable
// bytes at `p`.
bool readShortDecimal(const char*& p, double& value) {
  static const std::uint64_t kIntPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
  static const double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
  const char* q = p;
  bool negative = *q == '-';
  q += static_cast<int>(negative) | static_cast<int>(*q == '+');
  std::uint64_t whole = loadWord(q);
  int wholeDigits = digitRun(whole);
  const char* end = q + wholeDigits;
  bool dot = *end == '.';
  std::uint64_t part = loadWord(end + 1);
  int fraction = dot ? digitRun(part) : 0;
  if (wholeDigits == 8 || fraction == 8) return readPlainDecimal(p, value);
  end += static_cast<int>(dot) + fraction;
  if (wholeDigits + fraction == 0 || isFloatChar(static_cast<unsigned char>(*end))) return readPlainDecimal(p, value);
  std::uint64_t mantissa = digitsValue(whole, wholeDigits) * kIntPowers[fraction] + digitsValue(part, fraction);
  double v = static_cast<double>(mantissa) / kPowers[fraction];
  value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) | std::uint64_t{negative} << 63);
  p = end;
  return true;
}

// A decimal float as strtod reads it: the longest prefix that forms a number,
// NaN when none does. The run holds only "+,-./", digits, "e" and "E".
double parseFloat(std::string_view run) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  bool negative = false;
  std::size_t i = 0;
  if (i < run.size() && (run[i] == '+' || run[i] == '-')) negative = run[i++] == '-';
  std::string_view rest = run.substr(i);
  if (rest.empty() || rest[0] == '+' || rest[0] == '-') return nan;
  double value = 0;
  auto r = std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
  if (r.ec == std::errc::invalid_argument) return nan;
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow gives an infinity, underflow zero or a denormal, as strtod does.
    std::string copy(rest.data(), r.ptr);
    value = std::strtod(copy.c_str(), nullptr);
  }
  return negative ? -value : value;
}

// "+" is a space, "%" and two more bytes is the byte they spell in hex; a "%"
// too near the end stays as it is.
String urlDecode(std::string_view raw) {
  if (!std::memchr(raw.data(), '%', raw.size()) && !std::memchr(raw.data(), '+', raw.size())) return String(raw);
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < raw.size()) {
      out += static_cast<char>(hexDigit(raw[i + 1]) * 16 + hexDigit(raw[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return String(std::move(out));
}

}  // namespace

void Unserializer::fail(const String& message) const { runtime::throwValue(Value(message)); }

void Unserializer::tooDeep() const { fail("Nesting too deep at position " + std::to_string(pos)); }

// An optional leading "-", then decimal digits in wrapping 32-bit arithmetic;
// stops without consuming the first other byte.
std::int32_t Unserializer::readDigits() {
  const std::string& s = buf.str();
  if (pos < 0 || static_cast<std::size_t>(pos) > s.size()) return 0;
  const char* p = s.c_str() + pos;
  std::int32_t value = scanDigits(p);
  pos = static_cast<std::int32_t>(std::min<std::int64_t>(p - s.c_str(), kMaxPosition));
  return value;
}

// Takes the whole run of float characters, even when only a prefix parses.
double Unserializer::readFloat() {
  const std::string& s = buf.str();
  if (pos < 0 || static_cast<std::size_t>(pos) > s.size()) return std::numeric_limits<double>::quiet_NaN();
  const char* begin = s.c_str();
  const char* start = begin + pos;
  const char* p = start;
  double value;
  bool plain = s.size() - static_cast<std::size_t>(pos) >= 18 ? readShortDecimal(p, value) : readPlainDecimal(p, value);
  if (!plain) {
    while (isFloatChar(static_cast<unsigned char>(*p))) ++p;
    value = p == start ? std::numeric_limits<double>::quiet_NaN()
                       : parseFloat(std::string_view(start, static_cast<std::size_t>(p - start)));
  }
  pos = static_cast<std::int32_t>(std::min<std::int64_t>(p - begin, kMaxPosition));
  return value;
}

// A name is any value, used by its string form.
String Unserializer::readName() {
  std::ptrdiff_t cached = readStringReference();
  if (cached >= 0) return scache->items[static_cast<std::size_t>(cached)].stringValue();
  Value v = read();
  return v.isString() ? v.stringValue() : v.toString();
}

Unserializer::Name Unserializer::readTypeName() {
  Name name;
  name.entry = readStringReference();
  if (name.entry < 0) {
    Value v = read();
    name.given = v.isString() ? v.stringValue() : v.toString();
  }
  return name;
}

const String& Unserializer::nameText(Name& name) {
  if (name.entry >= 0) {
    name.given = scache->items[static_cast<std::size_t>(name.entry)].stringValue();
    name.entry = -1;
  }
  return name.given;
}

// Names and keys are mostly "R" references to strings read before. When the
// next token is one that refers to a string, it is taken here without making
// a value of it, and its string-cache index returned; anything else (errors
// included) is left for read(), and gives -1.
std::ptrdiff_t Unserializer::readStringReference() {
  const std::string& s = buf.str();
  if (pos < 0 || static_cast<std::size_t>(pos) >= s.size() || s[static_cast<std::size_t>(pos)] != token::StringRef ||
      depth_ >= MAX_DEPTH) {
    return -1;
  }
  const char* p = s.c_str() + pos + 1;
  std::int32_t n = scanDigits(p);
  if (!scache || n < 0 || static_cast<std::size_t>(n) >= scache->items.size() ||
      !scache->items[static_cast<std::size_t>(n)].isString()) {
    return -1;
  }
  pos = static_cast<std::int32_t>(std::min<std::int64_t>(p - s.c_str(), kMaxPosition));
  return n;
}

Value Unserializer::readString() {
  std::int32_t n = readDigits();
  int c = at(pos);
  advance(1);
  if (c != token::Separator || pos < 0 || n < 0 || limit() - pos < n) fail("Invalid string length");
  std::string_view raw = buf.view().substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(n));
  advance(n);
  Value s(urlDecode(raw));
  if (!scache) scache = runtime::make<Array>();
  scache->items.push_back(s);
  return s;
}

Value Unserializer::readBytes() {
  std::int32_t n = readDigits();
  int c = at(pos);
  advance(1);
  if (c != token::Separator || pos < 0 || n < 0 || limit() - pos < n) fail("Invalid bytes length");
  if (!CODES) CODES = initCodes();
  Ref<runtime::IntArray> table = CODES;
  const std::vector<std::int32_t>& codes = table->items;
  auto code = [&](char b) {
    auto i = static_cast<unsigned char>(b);
    return i < codes.size() ? static_cast<std::uint32_t>(codes[i]) : 0u;
  };
  std::string_view text = buf.view().substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(n));
  std::size_t groups = text.size() / 4;
  std::size_t rest = text.size() % 4;
  std::vector<std::uint8_t> out(groups * 3 + (rest >= 2 ? rest - 1 : 0));
  std::size_t o = 0;
  std::size_t i = 0;
  for (std::size_t g = 0; g < groups; ++g, i += 4) {
    std::uint32_t c1 = code(text[i]), c2 = code(text[i + 1]), c3 = code(text[i + 2]), c4 = code(text[i + 3]);
    out[o++] = static_cast<std::uint8_t>(c1 * 4 + c2 / 16);
    out[o++] = static_cast<std::uint8_t>(c2 * 16 + c3 / 4);
    out[o++] = static_cast<std::uint8_t>(c3 * 64 + c4);
  }
  if (rest >= 2) {
    std::uint32_t c1 = code(text[i]), c2 = code(text[i + 1]);
    out[o++] = static_cast<std::uint8_t>(c1 * 4 + c2 / 16);
    if (rest == 3) {
      std::uint32_t c3 = code(text[i + 2]);
      out[o++] = static_cast<std::uint8_t>(c2 * 16 + c3 / 4);
    }
  }
  advance(n);
  auto bytes = runtime::make<lime::utils::Bytes>(std::move(out));
  finish(addCache(bytes), Reach{});
  return Value(std::move(bytes));
}

Value Unserializer::readDate() {
  bool isText = at(pos + 4) == '-';
  for (int k = 0; k < 4 && isText; ++k) isText = at(pos + k) >= '0' && at(pos + k) <= '9';
  Ref<runtime::Date> date;
  if (isText) {
    std::string_view s = buf.view();
    auto from = static_cast<std::size_t>(pos);
    date = runtime::Date::fromLocalString(s.substr(from, std::min<std::size_t>(19, s.size() - from)));
    if (!date) fail("Invalid date format");
    advance(19);
  } else {
    date = runtime::make<runtime::Date>(readFloat());
  }
  finish(addCache(date), Reach{});
  return Value(std::move(date));
}

}  // namespace serialization
