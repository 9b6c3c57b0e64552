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
// - the nulls of "u" runs spend the reader's MEMORY_BUDGET, their slots'
//   size each ("Too many nulls at position " + position past it); a run count
//   below 1 adds nothing;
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
//
// This file: creation, the dispatch on a value's token, release and
// registration. UnserializerTokens.cpp reads scalars, strings, byte arrays,
// dates and names; UnserializerObjects.cpp builds containers, instances and
// enum values and keeps the object cache's bookkeeping; UnserializerResolvers.cpp
// asks the resolver for classes and enums and remembers its answers.

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "lime/system/EndRequest.h"
#include "lime/utils/Bytes.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Stringify.h"
#include "serialization/DefaultResolver.h"
#include "serialization/ExactType.h"
#include "serialization/NullResolver.h"

namespace serialization {

using runtime::Array;
using runtime::ClassInfo;
using runtime::EnumInfo;
using runtime::Object;
using runtime::Ref;
using runtime::String;
using runtime::Value;
namespace token = runtime::serial::token;

runtime::Value Unserializer::DEFAULT_RESOLVER;
runtime::String Unserializer::BASE64 = runtime::serial::BASE64;
runtime::Ref<runtime::IntArray> Unserializer::CODES;

namespace {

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
    // What an instance holds is in its stored fields (the reader writes
    // nothing else); a property computes its answer, often an object made
    // for the call.
    if (const ClassInfo* cls = o.classInfo()) {
      for (const runtime::FieldInfo* f : cls->allFields()) {
        if (!f->stored) continue;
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
  u->length = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(buf.size()), kMaxPosition));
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

// A long text is read value by value: an end asked for meanwhile is answered.
Value Unserializer::read() {
  lime::system::EndRequest::checkpoint();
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

Value Unserializer::readToken(int c, std::int32_t p) {
  last_ = Reach{};
  switch (c) {
    case token::Null: return Value();
    case token::True: return Value(true);
    case token::False: return Value(false);
    case token::Zero: return Value(0);
    case token::Int: return Value(readDigits());
    case token::Float: return Value(readFloat());
    case token::NaN: return Value(std::numeric_limits<double>::quiet_NaN());
    case token::NegativeInfinity: return Value(-std::numeric_limits<double>::infinity());
    case token::PositiveInfinity: return Value(std::numeric_limits<double>::infinity());
    case token::String: return readString();
    case token::StringRef: {
      std::int32_t n = readDigits();
      if (!scache || n < 0 || static_cast<std::size_t>(n) >= scache->items.size()) fail("Invalid string reference");
      return scache->items[static_cast<std::size_t>(n)];
    }
    case token::ObjectRef: {
      std::int32_t n = readDigits();
      if (!cache || n < 0 || static_cast<std::size_t>(n) >= cache->items.size()) fail("Invalid reference");
      auto i = static_cast<std::size_t>(n);
      last_ = reachOf(i);
      return cache->items[i];
    }
    case token::Array: return readArray();
    case token::Anon: {
      auto o = runtime::make<runtime::Anon>();
      std::size_t slot = addCache(o);
      finish(slot, readFields(Value(o)));
      o->shrink();
      return Value(std::move(o));
    }
    case token::Instance: return readInstance(false);
    case token::CustomInstance: return readInstance(true);
    case token::EnumByName: {
      Name name = readTypeName();
      const EnumInfo* e = resolveEnum(name);
      if (!e) fail("Enum not found " + nameText(name));
      String tag;
      int index = readConstructorName(e, tag);
      return readEnum(e, index, tag);
    }
    case token::EnumByIndex: {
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
    case token::StringMap: return readStringMap();
    case token::IntMap: return readIntMap();
    case token::ObjectMap: return readObjectMap();
    case token::List: return readList();
    case token::Date: return readDate();
    case token::Bytes: return readBytes();
    case token::Class: {
      Name name = readTypeName();
      const ClassInfo* cls = resolveClass(name);
      if (!cls) fail("Class not found " + nameText(name));
      last_ = Reach{};
      return Value(runtime::registry().classObject(cls));
    }
    case token::Enum: {
      Name name = readTypeName();
      const EnumInfo* e = resolveEnum(name);
      if (!e) fail("Enum not found " + nameText(name));
      last_ = Reach{};
      return Value(runtime::registry().enumObject(e));
    }
    case token::Exception: runtime::throwValue(read());
    default: break;
  }
  pos = p;
  std::string ch;
  if (p >= 0 && static_cast<std::size_t>(p) < buf.size()) ch.assign(1, buf.str()[static_cast<std::size_t>(p)]);
  fail("Invalid char " + ch + " at position " + std::to_string(p));
}

// ------------------------------------------------------------------- release

void Unserializer::releaseValues(const Value& keep) { releaseFrom(0, keep); }

void Unserializer::releaseFrom(std::size_t first, const Value& keep) {
  if (!cache) return;
  // Every object reached is held until the walk ends: a field read may
  // convert into an object made for the read, which would otherwise be gone
  // (and its address free for the next one) before it is walked.
  std::vector<Value> reached;
  std::unordered_set<const Object*> kept;
  std::vector<Object*> pending;
  auto reach = [&](const Value& v) {
    if (!v.isObject() || !kept.insert(v.objectValue().get()).second) return;
    reached.push_back(v);
    pending.push_back(v.objectValue().get());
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

