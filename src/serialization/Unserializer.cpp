#include "serialization/Unserializer.h"

// The object serialization text format: one forward pass over a byte string.
// Each value begins with one ASCII token character:
//
//   n null   z 0   i<digits> Int   d<float run> Float   k NaN   m -inf   p +inf
//   t true   f false
//   y<len>:<url-encoded bytes>   a string (enters the string cache)
//   R<index>                     a string read earlier, by its string-cache index
//   r<index>                     an object read earlier, by its object-cache index
//   a ... h                      an array; "u<count>" inside stands for count nulls
//   o <key value>... g           an anonymous object
//   c <name> <key value>... g    an instance of a class, made without its constructor
//   C <name> ... g               an instance that reads its own content
//   w <enum> <ctor> :<n> <args>  an enum value by constructor name
//   j <enum> :<index> :<n> <args> an enum value by constructor index
//   b <key value>... h           a map keyed by string
//   q (:<int> <value>)... h      a map keyed by integer
//   M <key value>... h           a map keyed by object identity
//   l <value>... h               a linked list
//   v<YYYY-MM-DD hh:mm:ss> or v<float run>   a date (local time text or milliseconds)
//   s<len>:<base64 with % and :> a byte array
//   A <name>   a class      B <name>   an enum      x <value>   throws the value
//
// Containers enter the object cache when their token is read, before their
// content; enum values after their arguments; dates and byte arrays when
// complete. Reading past the end of the text yields the byte 0, which no token
// accepts, so every malformed text ends in an error, never a read outside it.
//
// Limits of this reader, beyond what the format itself checks:
// - values nest at most MAX_DEPTH deep, and no object may sit above a chain of
//   more than MAX_DEPTH objects (a chain can also be built with back-references,
//   also to containers still being read), so that walking the result along
//   its references stays within MAX_DEPTH levels; deeper texts fail with
//   "Nesting too deep at position " + position;
// - "u" runs add at most MAX_NULLS nulls per reader ("Too many nulls at
//   position " + position); a run count below 1 adds nothing;
// - a negative length after "y" or "s" is "Invalid string length" or
//   "Invalid bytes length";
// - a date text that does not parse is "Invalid date format";
// - the string forms of objects used as keys, names or String fields spend at
//   most 16 MiB + 16 bytes per byte of text in one read; beyond that they are
//   cut to "..." (the text can name one large object again and again);
// - a resolver answer that is not a class (or enum) counts as not found, and so
//   does a class that cannot be made empty (an interface).
// On a failed read the containers and instances made by it are emptied (except
// what the error value reaches), so that back-references among them cannot keep
// them alive in a cycle.

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "lime/utils/Bytes.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Stringify.h"
#include "serialization/DefaultResolver.h"
#include "serialization/NullResolver.h"

namespace serialization {

using runtime::Array;
using runtime::ClassInfo;
using runtime::EnumInfo;
using runtime::Object;
using runtime::Ref;
using runtime::String;
using runtime::Value;

runtime::Value Unserializer::DEFAULT_RESOLVER;
runtime::String Unserializer::BASE64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%:";
runtime::Ref<runtime::IntArray> Unserializer::CODES;

namespace {

constexpr std::int64_t kMaxInt = std::numeric_limits<std::int32_t>::max();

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

// Keys of an object-identity map, with the equality of ObjectMap (numbers by
// value across Int and Float, strings by content, objects by identity).
struct KeyHash {
  std::size_t operator()(const Value& v) const noexcept {
    switch (v.kind()) {
      case runtime::Kind::Null: return 0;
      case runtime::Kind::Bool: return v.boolValue() ? 1 : 2;
      case runtime::Kind::Int:
      case runtime::Kind::Float: {
        double f = v.toFloat();
        return f == 0 ? 3 : std::hash<double>{}(f);
      }
      case runtime::Kind::String: return std::hash<std::string_view>{}(v.stringValue().view());
      case runtime::Kind::Object: return std::hash<const void*>{}(v.objectValue().get());
    }
    return 0;
  }
};
struct KeyEqual {
  bool operator()(const Value& a, const Value& b) const noexcept { return a.equals(b); }
};

template <class T>
bool is(const Object& o) {
  return typeid(o) == typeid(T);
}

// The object a value holds when it is a T, without taking a reference; an
// object of exactly that class spares the search.
template <class T>
const T* objectAs(const Value& v) {
  if (!v.isObject()) return nullptr;
  const Object& o = *v.objectValue();
  return is<T>(o) ? static_cast<const T*>(&o) : dynamic_cast<const T*>(&o);
}

// Objects of the runtime itself: neither emptied nor walked as instances.
bool isRuntimeLeaf(const Object& o) {
  return is<runtime::EnumValue>(o) || is<runtime::ClassObject>(o) || is<runtime::EnumObject>(o) ||
         is<runtime::Date>(o) || is<lime::utils::Bytes>(o) || is<runtime::Function>(o) || is<runtime::IntArray>(o) ||
         is<runtime::FloatArray>(o);
}

// Calls `visit` with every value an object holds.
template <class Visit>
void forEachChild(Object& o, Visit visit) {
  if (is<Array>(o)) {
    for (const Value& v : static_cast<Array&>(o).items) visit(v);
  } else if (is<runtime::Anon>(o)) {
    for (const auto& f : static_cast<runtime::Anon&>(o).fields()) visit(f.second);
  } else if (is<runtime::StringMap>(o)) {
    for (const auto& e : static_cast<runtime::StringMap&>(o).entries) visit(e.second);
  } else if (is<runtime::IntMap>(o)) {
    for (const auto& e : static_cast<runtime::IntMap&>(o).entries) visit(e.second);
  } else if (is<runtime::ObjectMap>(o)) {
    for (const auto& e : static_cast<runtime::ObjectMap&>(o).entries) {
      visit(e.first);
      visit(e.second);
    }
  } else if (is<runtime::List>(o)) {
    for (const Value& v : static_cast<runtime::List&>(o).items) visit(v);
  } else if (is<runtime::EnumValue>(o)) {
    for (const Value& v : static_cast<runtime::EnumValue&>(o).args) visit(v);
  } else if (!isRuntimeLeaf(o)) {
    if (const ClassInfo* cls = o.classInfo()) {
      for (const runtime::FieldInfo* f : cls->allFields()) {
        try {
          visit(f->get(o));
        } catch (...) {
        }
      }
    }
  }
}

// Drops what an object holds, so that it no longer keeps anything alive.
void clearContent(Object& o) {
  if (is<Array>(o)) {
    static_cast<Array&>(o).items.clear();
  } else if (is<runtime::Anon>(o)) {
    static_cast<runtime::Anon&>(o).clear();
  } else if (is<runtime::StringMap>(o)) {
    static_cast<runtime::StringMap&>(o).entries.clear();
  } else if (is<runtime::IntMap>(o)) {
    static_cast<runtime::IntMap&>(o).entries.clear();
  } else if (is<runtime::ObjectMap>(o)) {
    static_cast<runtime::ObjectMap&>(o).entries.clear();
  } else if (is<runtime::List>(o)) {
    static_cast<runtime::List&>(o).items.clear();
  } else if (!isRuntimeLeaf(o)) {
    if (const ClassInfo* cls = o.classInfo()) {
      for (const runtime::FieldInfo* f : cls->allFields()) {
        if (!f->set) continue;
        try {
          if (f->get(o).isObject()) f->set(o, Value());
        } catch (...) {
        }
      }
    }
  }
}

}  // namespace

// ------------------------------------------------------------------ creation

// A null text reads as an empty one. The default resolver is made again here
// when it has been cleared.
Ref<Unserializer> Unserializer::create(const String& buf) {
  auto u = runtime::make<Unserializer>();
  u->buf = buf;
  u->length = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(buf.size()), kMaxInt));
  u->pos = 0;
  u->cache = runtime::make<Array>();
  u->scache = runtime::make<Array>();
  if (DEFAULT_RESOLVER.isNull()) DEFAULT_RESOLVER = Value(runtime::make<DefaultResolver>());
  u->resolver = DEFAULT_RESOLVER;
  return u;
}

Value Unserializer::run(const String& text) { return create(text)->unserialize(); }

void Unserializer::setResolver(const Value& r) { resolver = r.isNull() ? Value(NullResolver::get()) : r; }

// Byte value to alphabet index; bytes outside the alphabet read 0.
Ref<runtime::IntArray> Unserializer::initCodes() {
  auto codes = runtime::make<runtime::IntArray>();
  std::string_view alphabet = BASE64.view();
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    auto b = static_cast<unsigned char>(alphabet[i]);
    if (codes->items.size() <= b) codes->items.resize(b + std::size_t{1}, 0);
    codes->items[b] = static_cast<std::int32_t>(i);
  }
  return codes;
}

// ------------------------------------------------------------ low-level reads

int Unserializer::at(std::int64_t p) const {
  const std::string& s = buf.str();
  return p >= 0 && static_cast<std::uint64_t>(p) < s.size() ? static_cast<unsigned char>(s[static_cast<std::size_t>(p)])
                                                             : 0;
}

void Unserializer::advance(std::int64_t n) { pos = static_cast<std::int32_t>(std::min(pos + n, kMaxInt)); }

// The end of the bytes a length may cover: the text's length, and never past the string.
std::int64_t Unserializer::limit() const {
  return std::min<std::int64_t>(length, static_cast<std::int64_t>(buf.size()));
}

void Unserializer::fail(const String& message) const { runtime::throwValue(Value(message)); }

void Unserializer::tooDeep() const { fail("Nesting too deep at position " + std::to_string(pos)); }

// An optional leading "-", then decimal digits in wrapping 32-bit arithmetic;
// stops without consuming the first other byte.
std::int32_t Unserializer::readDigits() {
  const std::string& s = buf.str();
  if (pos < 0 || static_cast<std::size_t>(pos) > s.size()) return 0;
  const char* p = s.c_str() + pos;
  std::int32_t value = scanDigits(p);
  pos = static_cast<std::int32_t>(std::min<std::int64_t>(p - s.c_str(), kMaxInt));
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
  pos = static_cast<std::int32_t>(std::min<std::int64_t>(p - begin, kMaxInt));
  return value;
}

// ---------------------------------------------------------------- the caches

Array& Unserializer::objects() {
  if (!cache) cache = runtime::make<Array>();
  return *cache;
}

std::size_t Unserializer::addCache(const Ref<Object>& o) {
  Array& c = objects();
  std::size_t slot = c.items.size();
  c.items.emplace_back(o);
  // A cache replaced by name starts the bookkeeping again from its size.
  slots_.resize(std::min(slots_.size(), slot));
  while (!members_.empty() && members_.back() >= slot) members_.pop_back();
  slots_.push_back(Slot{0, 0, Slot::kOpen});
  return slot;
}

// Heights are checked against MAX_DEPTH before they are stored.
Unserializer::Slot Unserializer::slot16(std::uint32_t height, std::uint32_t outside, std::uint32_t link) {
  return Slot{static_cast<std::uint16_t>(height), static_cast<std::uint16_t>(outside), link};
}

// The open container a finished but tied slot hangs from, shortening the
// links it follows on the way.
std::uint32_t Unserializer::tieOf(std::uint32_t slot) {
  std::uint32_t root = slot;
  while (root < slots_.size() && slots_[root].link < Slot::kDone) root = slots_[root].link;
  for (std::uint32_t s = slot; s != root && slots_[s].link < Slot::kDone;) {
    std::uint32_t next = slots_[s].link;
    slots_[s].link = root;
    s = next;
  }
  return root;
}

Unserializer::Reach Unserializer::reachOf(std::size_t i) {
  if (i >= slots_.size()) return Reach{};
  const Slot& s = slots_[i];
  if (s.link == Slot::kOpen) return Reach{0, 0, static_cast<std::uint32_t>(i)};
  if (s.link == Slot::kDone) return Reach{s.height, s.height, Reach::kFree};
  std::uint32_t root = tieOf(static_cast<std::uint32_t>(i));
  return Reach{s.height, s.outside, slots_[root].link == Slot::kOpen ? root : Reach::kFree};
}

// A value tied to an open container stays tied until that container ends.
// Everything tied to it is then one group in which each member reaches every
// other, so a path from a member visits at most all members before it leaves
// the group for a value outside it. Each member gets the group's size plus the
// highest value held outside as its height, which bounds every such path.
void Unserializer::finish(std::size_t slot, Reach content) {
  std::uint32_t h = content.height + 1;
  if (h > static_cast<std::uint32_t>(MAX_DEPTH)) tooDeep();
  if (slot >= slots_.size()) {
    last_ = Reach{h, h, Reach::kFree};
    return;
  }
  if (content.tie < slot) {
    slots_[slot] = slot16(h, content.outside, content.tie);
    members_.push_back(static_cast<std::uint32_t>(slot));
    last_ = Reach{h, content.outside, content.tie};
    return;
  }
  std::size_t first = members_.size();
  while (first > 0 && members_[first - 1] > slot) --first;
  if (first < members_.size()) {
    std::uint64_t outside = content.outside;
    for (std::size_t m = first; m < members_.size(); ++m) {
      outside = std::max<std::uint64_t>(outside, slots_[members_[m]].outside);
    }
    std::uint64_t group = outside + (members_.size() - first) + 1;
    if (group > static_cast<std::uint64_t>(MAX_DEPTH)) tooDeep();
    h = std::max(h, static_cast<std::uint32_t>(group));
    for (std::size_t m = first; m < members_.size(); ++m) slots_[members_[m]] = slot16(h, h, Slot::kDone);
    members_.resize(first);
  }
  slots_[slot] = slot16(h, h, Slot::kDone);
  last_ = Reach{h, h, Reach::kFree};
}

// --------------------------------------------------------------------- values

// A failed read empties what it made; the values reached by the error value
// (token "x" throws one) stay as they are.
Value Unserializer::unserialize() {
  if (depth_ > 0) {  // a class reading its own content
    Value v = read();
    custom_.add(last_);
    return v;
  }
  std::size_t first = cache ? cache->items.size() : 0;
  runtime::FormBudget forms(runtime::kMaxFormLength + 16 * buf.size());
  try {
    return read();
  } catch (const runtime::Error& e) {
    releaseFrom(first, e.value());
    throw;
  } catch (...) {
    releaseFrom(first, Value());
    throw;
  }
}

Value Unserializer::read() {
  if (depth_ >= MAX_DEPTH) tooDeep();
  ++depth_;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{depth_};
  std::int32_t p = pos;
  int c = at(p);
  advance(1);
  return readToken(c, p);
}

// The number tokens that make most of a symbol library, taken where values
// are read without the dispatch of read(), to give `put` what read() would
// return: the double, the Int or 0. They nest nothing, so only the depth limit
// applies to them (read() reports it). False, having read nothing, for other
// tokens.
template <class Put>
inline bool Unserializer::takeNumber(Put put) {
  if (depth_ >= MAX_DEPTH) return false;
  int c = at(pos);
  if (c == 'd') {
    advance(1);
    put(readFloat());
  } else if (c == 'i') {
    advance(1);
    put(readDigits());
  } else if (c == 'z') {
    advance(1);
    put(std::int32_t{0});
  } else {
    return false;
  }
  last_ = Reach{};
  return true;
}

Value Unserializer::readToken(int c, std::int32_t p) {
  last_ = Reach{};
  switch (c) {
    case 'n': return Value();
    case 't': return Value(true);
    case 'f': return Value(false);
    case 'z': return Value(0);
    case 'i': return Value(readDigits());
    case 'd': return Value(readFloat());
    case 'k': return Value(std::numeric_limits<double>::quiet_NaN());
    case 'm': return Value(-std::numeric_limits<double>::infinity());
    case 'p': return Value(std::numeric_limits<double>::infinity());
    case 'y': return readString();
    case 'R': {
      std::int32_t n = readDigits();
      if (!scache || n < 0 || static_cast<std::size_t>(n) >= scache->items.size()) fail("Invalid string reference");
      return scache->items[static_cast<std::size_t>(n)];
    }
    case 'r': {
      std::int32_t n = readDigits();
      if (!cache || n < 0 || static_cast<std::size_t>(n) >= cache->items.size()) fail("Invalid reference");
      auto i = static_cast<std::size_t>(n);
      last_ = reachOf(i);
      return cache->items[i];
    }
    case 'a': return readArray();
    case 'o': {
      auto o = runtime::make<runtime::Anon>();
      std::size_t slot = addCache(o);
      finish(slot, readFields(Value(o)));
      o->shrink();
      return Value(std::move(o));
    }
    case 'c': return readInstance(false);
    case 'C': return readInstance(true);
    case 'w': {
      Name name = readTypeName();
      const EnumInfo* e = resolveEnum(name);
      if (!e) fail("Enum not found " + nameText(name));
      String tag;
      int index = readConstructorName(e, tag);
      return readEnum(e, index, tag);
    }
    case 'j': {
      Name name = readTypeName();
      const EnumInfo* e = resolveEnum(name);
      if (!e) fail("Enum not found " + nameText(name));
      advance(1);  // the ":" before the index, not checked
      std::int32_t index = readDigits();
      if (index < 0 || static_cast<std::size_t>(index) >= e->constructors().size()) {
        fail("Unknown enum index " + nameText(name).text() + "@" + std::to_string(index));
      }
      return readEnum(e, index, String());
    }
    case 'b': return readStringMap();
    case 'q': return readIntMap();
    case 'M': return readObjectMap();
    case 'l': return readList();
    case 'v': return readDate();
    case 's': return readBytes();
    case 'A': {
      Name name = readTypeName();
      const ClassInfo* cls = resolveClass(name);
      if (!cls) fail("Class not found " + nameText(name));
      last_ = Reach{};
      return Value(runtime::registry().classObject(cls));
    }
    case 'B': {
      Name name = readTypeName();
      const EnumInfo* e = resolveEnum(name);
      if (!e) fail("Enum not found " + nameText(name));
      last_ = Reach{};
      return Value(runtime::registry().enumObject(e));
    }
    case 'x': runtime::throwValue(read());
    default: break;
  }
  pos = p;
  std::string ch;
  if (p >= 0 && static_cast<std::size_t>(p) < buf.size()) ch.assign(1, buf.str()[static_cast<std::size_t>(p)]);
  fail("Invalid char " + ch + " at position " + std::to_string(p));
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
  if (pos < 0 || static_cast<std::size_t>(pos) >= s.size() || s[static_cast<std::size_t>(pos)] != 'R' ||
      depth_ >= MAX_DEPTH) {
    return -1;
  }
  const char* p = s.c_str() + pos + 1;
  std::int32_t n = scanDigits(p);
  if (!scache || n < 0 || static_cast<std::size_t>(n) >= scache->items.size() ||
      !scache->items[static_cast<std::size_t>(n)].isString()) {
    return -1;
  }
  pos = static_cast<std::int32_t>(std::min<std::int64_t>(p - s.c_str(), kMaxInt));
  return n;
}

Value Unserializer::readString() {
  std::int32_t n = readDigits();
  int c = at(pos);
  advance(1);
  if (c != ':' || pos < 0 || n < 0 || limit() - pos < n) fail("Invalid string length");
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
  if (c != ':' || pos < 0 || n < 0 || limit() - pos < n) fail("Invalid bytes length");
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

// The array keeps its cache slot from its first byte, so a back-reference
// inside it yields the array itself. Its items wait in items_ and move into it
// in one exact allocation when it ends, or when a failed read leaves it (it
// then holds what was read, as the error value may show it).
Value Unserializer::readArray() {
  auto a = runtime::make<Array>();
  std::size_t slot = addCache(a);
  struct Hand {
    std::vector<Value>& pending;
    std::size_t first;
    Array& array;
    ~Hand() {
      auto from = pending.begin() + static_cast<std::ptrdiff_t>(first);
      array.items.insert(array.items.end(), std::make_move_iterator(from), std::make_move_iterator(pending.end()));
      pending.erase(from, pending.end());
    }
  };
  Reach h;
  {
    Hand hand{items_, items_.size(), *a};
    for (;;) {
      int c = at(pos);
      if (c == 'h') {
        advance(1);
        break;
      }
      if (c == 'u') {
        advance(1);
        std::int32_t n = readDigits();
        if (n > 0) {
          if (n > MAX_NULLS - nulls_) fail("Too many nulls at position " + std::to_string(pos));
          nulls_ += n;
          items_.resize(items_.size() + static_cast<std::size_t>(n));
        }
        continue;
      }
      if (takeNumber([&](auto number) { items_.emplace_back(number); })) continue;
      items_.push_back(read());
      h.add(last_);
    }
  }
  if (cache && slot < cache->items.size()) cache->items[slot] = Value(a);
  finish(slot, h);
  return Value(std::move(a));
}

// Fields until "g"; the key i5 names the field "5". A class instance takes
// only its declared fields, converted to their types (the runtime's setter).
// When the class leaves its by-name writes to its field table, the reader
// finds each field itself and writes through it, as that setter would.
Unserializer::Reach Unserializer::readFields(const Value& target) {
  const ClassInfo* cls = target.isObject() ? target.objectValue()->classInfo() : nullptr;
  if (cls && !cls->writesThroughFields()) cls = nullptr;
  Reach h;
  for (;;) {
    if (pos >= length) fail("Invalid object");
    if (at(pos) == 'g') {
      advance(1);
      return h;
    }
    if (cls) {
      String unknown;
      const runtime::FieldInfo* field = readFieldKey(cls, unknown);
      Value v;
      if (!takeNumber([&](auto number) { v = Value(number); })) {
        v = read();
        h.add(last_);
      }
      if (!field) fail("Invalid field:" + unknown);
      field->set(*target.objectValue(), v);
      continue;
    }
    Value key = read();
    if (key.isNull()) fail("Invalid object key");
    Value v = read();
    h.add(last_);
    if (key.isString()) {
      runtime::setField(target, key.stringValue().view(), v);
    } else {
      String name = key.toString();
      runtime::setField(target, name.view(), v);
    }
  }
}

// Reads a field key: the writable field of `cls` it names, or null with the
// name in `name`. A reference to the string cache (the usual key after the
// first instance) looks its field up once per entry and class.
const runtime::FieldInfo* Unserializer::readFieldKey(const ClassInfo* cls, String& name) {
  std::ptrdiff_t cached = readStringReference();
  if (cached < 0) {
    Value key = read();
    if (key.isNull()) fail("Invalid object key");
    name = key.isString() ? key.stringValue() : key.toString();
    const runtime::FieldInfo* f = cls->findField(name.view());
    return f && f->set ? f : nullptr;
  }
  auto i = static_cast<std::size_t>(cached);
  const String& key = scache->items[i].stringValue();
  const runtime::FieldInfo* field = remembered(fieldMemo_, i, key, cls, [&] {
    const runtime::FieldInfo* f = cls->findField(key.view());
    return f && f->set ? f : nullptr;
  });
  if (!field) name = key;
  return field;
}

// Reads the constructor name of an enum value: its index, or -1 with the name
// in `name`. Found once per string-cache entry and enum, as field keys are.
int Unserializer::readConstructorName(const EnumInfo* e, String& name) {
  std::ptrdiff_t cached = readStringReference();
  if (cached < 0) {
    name = readName();
    return e->indexOf(name.view());
  }
  auto i = static_cast<std::size_t>(cached);
  const String& tag = scache->items[i].stringValue();
  int index = remembered(constructorMemo_, i, tag, e, [&] { return e->indexOf(tag.view()); });
  if (index < 0) name = tag;
  return index;
}

// The memo of an entry answers for the owner it was found for; the string
// cache may be replaced by name, so the entry's string itself is checked too.
template <class Owner, class Answer, class Find>
Answer Unserializer::remembered(std::vector<NameMemo<Owner, Answer>>& memos, std::size_t entry, const String& name,
                                const Owner* owner, Find find) {
  if (memos.size() <= entry) memos.resize(entry + 1);
  NameMemo<Owner, Answer>& memo = memos[entry];
  if (memo.owner != owner || &memo.name.str() != &name.str()) memo = NameMemo<Owner, Answer>{name, owner, find()};
  return memo.answer;
}

void Unserializer::unserializeObject(const Value& o) {
  Reach fields = readFields(o);
  if (depth_ > 0) custom_.add(fields);
}

Value Unserializer::readInstance(bool custom) {
  Name name = readTypeName();
  const ClassInfo* cls = resolveClass(name);
  Ref<Object> o = cls ? cls->createEmpty() : nullptr;
  if (!o) fail("Class not found " + nameText(name));
  std::size_t slot = addCache(o);
  Value instance(std::move(o));
  Reach h;
  if (!custom) {
    h = readFields(instance);
  } else {
    // What the instance reads through this reader counts as its content.
    Reach outer = std::exchange(custom_, Reach{});
    runtime::callMethod(instance, CUSTOM_READER, {Value(weak_from_this().lock())});
    h = std::exchange(custom_, outer);
    int c = at(pos);
    advance(1);
    if (c != 'g') fail("Invalid custom data");
  }
  finish(slot, h);
  return instance;
}

// ":" then the argument count and the arguments; the value enters the cache
// after them. `index` is the constructor's, or -1 to make it by `tag` (which
// fails in the runtime for a name the enum lacks).
Value Unserializer::readEnum(const EnumInfo* e, int index, const String& tag) {
  int c = at(pos);
  advance(1);
  if (c != ':') fail("Invalid enum format");
  std::int32_t n = readDigits();
  runtime::Function::Args args;
  // Each argument takes at least one byte of the text.
  args.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, limit() - pos)));
  Reach h;
  for (std::int32_t i = 0; i < n; ++i) {
    if (takeNumber([&](auto number) { args.emplace_back(number); })) continue;
    args.push_back(read());
    h.add(last_);
  }
  Ref<runtime::EnumValue> value = index >= 0 ? e->create(index, std::move(args)) : e->create(tag.view(), std::move(args));
  finish(addCache(value), h);
  return Value(std::move(value));
}

Value Unserializer::unserializeEnum(const Value& edecl, const String& tag) {
  auto e = runtime::cast<runtime::EnumObject>(edecl);
  if (!e) runtime::throwInvalidCast();
  return readEnum(e->info, e->info->indexOf(tag.view()), tag);
}

Value Unserializer::readStringMap() {
  auto m = runtime::make<runtime::StringMap>();
  std::size_t slot = addCache(m);
  Reach h;
  while (at(pos) != 'h') {
    Value key = read();
    Value v = read();
    h.add(last_);
    if (key.isString()) {
      m->set(key.stringValue().view(), std::move(v));
    } else {
      m->set(key.text(), std::move(v));
    }
  }
  advance(1);
  finish(slot, h);
  return Value(std::move(m));
}

Value Unserializer::readIntMap() {
  auto m = runtime::make<runtime::IntMap>();
  std::size_t slot = addCache(m);
  Reach h;
  int c = at(pos);
  advance(1);
  while (c == ':') {
    std::int32_t key = readDigits();
    Value v = read();
    h.add(last_);
    m->set(key, std::move(v));
    c = at(pos);
    advance(1);
  }
  if (c != 'h') fail("Invalid IntMap format");
  finish(slot, h);
  return Value(std::move(m));
}

// Entries are set as ObjectMap::set does, through an index so that a long map
// takes linear time.
Value Unserializer::readObjectMap() {
  auto m = runtime::make<runtime::ObjectMap>();
  std::size_t slot = addCache(m);
  Reach h;
  std::unordered_map<Value, std::size_t, KeyHash, KeyEqual> index;
  while (at(pos) != 'h') {
    Value key = read();
    h.add(last_);
    Value v = read();
    h.add(last_);
    bool nan = key.isFloat() && std::isnan(key.floatValue());  // equal to nothing
    auto it = nan ? index.end() : index.find(key);
    if (it != index.end()) {
      m->entries[it->second].second = std::move(v);
    } else {
      if (!nan) index.emplace(key, m->entries.size());
      m->entries.emplace_back(std::move(key), std::move(v));
    }
  }
  advance(1);
  finish(slot, h);
  return Value(std::move(m));
}

Value Unserializer::readList() {
  auto l = runtime::make<runtime::List>();
  std::size_t slot = addCache(l);
  Reach h;
  while (at(pos) != 'h') {
    l->add(read());
    h.add(last_);
  }
  advance(1);
  finish(slot, h);
  return Value(std::move(l));
}

// ------------------------------------------------------------------ resolvers

// The resolver is asked by member name. The two resolvers of this package
// answer from the registry directly, which gives the same answers.
Unserializer::ResolverKind Unserializer::resolverKind() {
  const Object* r = resolver.isObject() ? resolver.objectValue().get() : nullptr;
  if (r != seenResolver_.get() || !r) {
    seenResolver_ = r ? resolver.objectValue() : nullptr;
    seenKind_ = ResolverKind::ByName;
    if (r && is<DefaultResolver>(*r)) {
      seenKind_ = ResolverKind::Registry;
    } else if (r && is<NullResolver>(*r)) {
      seenKind_ = ResolverKind::Nothing;
    } else if (r && is<runtime::Anon>(*r)) {
      // A method of its class would answer before its fields.
      const ClassInfo* cls = r->classInfo();
      bool methods = cls && (cls->findMethod(classMember_.name) || cls->findMethod(enumMember_.name));
      if (!methods) seenKind_ = ResolverKind::Fields;
    }
  }
  return seenKind_;
}

namespace {

const ClassInfo* classAnswer(const Value& answer) {
  const auto* cls = objectAs<runtime::ClassObject>(answer);
  return cls ? cls->info : nullptr;
}

const EnumInfo* enumAnswer(const Value& answer) {
  const auto* e = objectAs<runtime::EnumObject>(answer);
  return e ? e->info : nullptr;
}

}  // namespace

// When the resolver's field for the member is a pure function and the name a
// string-cache entry, the answer for that entry is asked once and kept; gives
// false, having asked nothing, otherwise.
template <class Answer, class Interpret>
bool Unserializer::askPure(PureMember<Answer>& member, Name& name, Answer& answer, Interpret interpret) {
  if (name.entry < 0) return false;
  const Value* field = static_cast<const runtime::Anon&>(*resolver.objectValue()).fieldValue(member.name);
  const auto* fn = field ? objectAs<runtime::Function>(*field) : nullptr;
  if (!fn || !fn->pure()) return false;
  if (member.held.get() != fn) {
    member.held = field->objectValue();
    member.memos.clear();
  }
  auto i = static_cast<std::size_t>(name.entry);
  const String& key = scache->items[i].stringValue();
  if (i < member.memos.size() && member.memos[i].owner == fn && &member.memos[i].name.str() == &key.str()) {
    answer = member.memos[i].answer;
    return true;
  }
  // The call may read from this reader again, or replace the function: both
  // are held on to, and the answer is kept only for the function still held.
  Ref<Object> calling = member.held;
  String text = nameText(name);
  answer = interpret(callResolver(*fn, text));
  if (member.held == calling) {
    if (member.memos.size() <= i) member.memos.resize(i + 1);
    member.memos[i] = NameMemo<runtime::Function, Answer>{std::move(text), fn, answer};
  }
  return true;
}

const ClassInfo* Unserializer::resolveClass(Name& name) {
  switch (resolverKind()) {
    case ResolverKind::Registry: return runtime::registry().findClass(nameText(name).view());
    case ResolverKind::Nothing: return nullptr;
    case ResolverKind::Fields: {
      const ClassInfo* cls = nullptr;
      if (askPure(classMember_, name, cls, classAnswer)) return cls;
      break;
    }
    case ResolverKind::ByName: break;
  }
  return classAnswer(askResolver(classMember_.name, nameText(name)));
}

const EnumInfo* Unserializer::resolveEnum(Name& name) {
  switch (resolverKind()) {
    case ResolverKind::Registry: return runtime::registry().findEnum(nameText(name).view());
    case ResolverKind::Nothing: return nullptr;
    case ResolverKind::Fields: {
      const EnumInfo* e = nullptr;
      if (askPure(enumMember_, name, e, enumAnswer)) return e;
      break;
    }
    case ResolverKind::ByName: break;
  }
  return enumAnswer(askResolver(enumMember_.name, nameText(name)));
}

// The argument list is kept between calls and holds the name asked last; a
// resolver that reads from this reader again while it answers just gets a
// fresh one.
template <class Call>
Value Unserializer::withNameArg(const String& name, Call call) {
  if (askingResolver_) return call(runtime::Function::Args{Value(name)});
  askingResolver_ = true;
  struct Done {
    bool& asking;
    ~Done() { asking = false; }
  } done{askingResolver_};
  if (nameArg_.empty()) nameArg_.emplace_back();
  nameArg_[0] = Value(name);
  return call(nameArg_);
}

Value Unserializer::askResolver(std::string_view member, const String& name) {
  return withNameArg(name, [&](const runtime::Function::Args& args) { return runtime::callMethod(resolver, member, args); });
}

Value Unserializer::callResolver(const runtime::Function& fn, const String& name) {
  return withNameArg(name, [&](const runtime::Function::Args& args) { return fn.call(args); });
}

// ------------------------------------------------------------------- release

void Unserializer::releaseValues(const Value& keep) { releaseFrom(0, keep); }

void Unserializer::releaseFrom(std::size_t first, const Value& keep) {
  if (!cache) return;
  std::unordered_set<const Object*> kept;
  std::vector<Object*> pending;
  auto reach = [&](const Value& v) {
    if (v.isObject() && kept.insert(v.objectValue().get()).second) pending.push_back(v.objectValue().get());
  };
  reach(keep);
  while (!pending.empty()) {
    Object* o = pending.back();
    pending.pop_back();
    forEachChild(*o, reach);
  }
  for (std::size_t i = first; i < cache->items.size(); ++i) {
    const Value& v = cache->items[i];
    if (v.isObject() && !kept.count(v.objectValue().get())) clearContent(*v.objectValue());
  }
}

// -------------------------------------------------------------- registration

void Unserializer::registerClass() {
  runtime::ClassBuilder<Unserializer>("serialization.Unserializer")
      .constructor(&Unserializer::create)
      .field("buf", &Unserializer::buf)
      .field("pos", &Unserializer::pos)
      .field("length", &Unserializer::length)
      .field("cache", &Unserializer::cache)
      .field("scache", &Unserializer::scache)
      .field("resolver", &Unserializer::resolver)
      .method("setResolver", &Unserializer::setResolver)
      .method("getResolver", &Unserializer::getResolver)
      .method("unserialize", &Unserializer::unserialize)
      .method("readDigits", &Unserializer::readDigits)
      .method("readFloat", &Unserializer::readFloat)
      .method("unserializeObject", &Unserializer::unserializeObject)
      .method("unserializeEnum", &Unserializer::unserializeEnum)
      .staticMethod("run", &Unserializer::run)
      .staticMethod("initCodes", &Unserializer::initCodes)
      .staticVar("CODES", &Unserializer::CODES)
      .staticVar("BASE64", &Unserializer::BASE64)
      .staticVar("DEFAULT_RESOLVER", &Unserializer::DEFAULT_RESOLVER);
  if (DEFAULT_RESOLVER.isNull()) DEFAULT_RESOLVER = Value(runtime::make<DefaultResolver>());
}

}  // namespace serialization
