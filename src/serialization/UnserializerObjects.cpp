// Object building: arrays, anonymous objects, class instances, enum values,
// maps and lists, and the object cache's bookkeeping of how deep each value
// reaches (the format is described in Unserializer.cpp).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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

}  // namespace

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

// The number tokens that make most of a symbol library, taken where values
// are read without the dispatch of read(), to give `put` what read() would
// return: the double, the Int or 0. They nest nothing, so only the depth limit
// applies to them (read() reports it). False, having read nothing, for other
// tokens.
template <class Put>
inline bool Unserializer::takeNumber(Put put) {
  if (depth_ >= MAX_DEPTH) return false;
  int c = at(pos);
  if (c == token::Float) {
    advance(1);
    put(readFloat());
  } else if (c == token::Int) {
    advance(1);
    put(readDigits());
  } else if (c == token::Zero) {
    advance(1);
    put(std::int32_t{0});
  } else {
    return false;
  }
  last_ = Reach{};
  return true;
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
      // Outermost, the pending items are all this array's: they become it
      // without a copy of what may be millions of values.
      if (first == 0 && array.items.empty()) {
        array.items.swap(pending);
        return;
      }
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
      if (c == token::EndOfItems) {
        advance(1);
        break;
      }
      if (c == token::NullRun) {
        advance(1);
        std::int32_t n = readDigits();
        if (n > 0) {
          const std::int64_t cost = std::int64_t{n} * static_cast<std::int64_t>(sizeof(Value));
          if (cost > MEMORY_BUDGET - spent_) fail("Too many nulls at position " + std::to_string(pos));
          spent_ += cost;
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
    if (at(pos) == token::EndOfFields) {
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
    if (c != token::EndOfFields) fail("Invalid custom data");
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
  if (c != token::Separator) fail("Invalid enum format");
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
  while (at(pos) != token::EndOfItems) {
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
  while (c == token::Separator) {
    std::int32_t key = readDigits();
    Value v = read();
    h.add(last_);
    m->set(key, std::move(v));
    c = at(pos);
    advance(1);
  }
  if (c != token::EndOfItems) fail("Invalid IntMap format");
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
  while (at(pos) != token::EndOfItems) {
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
  while (at(pos) != token::EndOfItems) {
    l->add(read());
    h.add(last_);
  }
  advance(1);
  finish(slot, h);
  return Value(std::move(l));
}

}  // namespace serialization
