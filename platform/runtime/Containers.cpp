/*
 * Implements the runtime's dynamic containers: how they are destroyed, their text forms, field and
 * key lookup, dates and function calls. Each container destructor opens a Release, lists the
 * objects that only it holds, and then empties itself. The outermost Release on the thread frees
 * that list one object at a time, so nested containers add to the list instead of recursing. Every
 * text form goes through join, which stops with "..." once formFull() reports true. Anon keeps its
 * fields in first-set order and builds a name index only above kIndexFrom fields, while ObjectMap
 * searches its pairs in order with equals.
 */
#include "runtime/Containers.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "runtime/Error.h"
#include "runtime/Stringify.h"

namespace runtime {

namespace {

// open + body + close, built in place.
std::string wrap(const char* open, const std::string& body, const char* close) {
  std::string out(open);
  out += body;
  out += close;
  return out;
}

template <class Range, class Print>
std::string join(const Range& range, Print print, const char* separator = ",") {
  std::string out;
  bool first = true;
  for (const auto& item : range) {
    // Checked before each item, so a huge container stops printing at the first item past the
    // limit rather than converting every element.
    if (formFull()) {
      out += "...";
      break;
    }
    // The separator goes before every item but the first; a refused append ends the form where it
    // stands.
    if (!first && !appendToForm(out, separator)) break;
    first = false;
    if (!appendToForm(out, print(item))) break;
  }
  return out;
}

std::string quoted(const std::string& s) { return wrap("\"", s, "\""); }

// The work list of the outermost Release alive on this thread, if any. A plain
// pointer, so that containers freed while the thread's storage is torn down
// still find a valid state.
thread_local std::vector<Ref<Object>>* tPending = nullptr;

}  // namespace

// The first Release on a thread finds tPending null and makes its own list the thread's; later
// ones share that list.
Release::Release() noexcept : list_(tPending) {
  if (!list_) tPending = list_ = &own_;
}

// Only the outermost Release drains; an object destroyed here runs its own
// container destructor, which adds to the same list instead of recursing.
Release::~Release() {
  // Nested Releases only added to the outer list; they leave draining to the outermost one.
  if (list_ != &own_) return;
  while (!own_.empty()) {
    // The Ref is taken off the list before it is dropped, because dropping it may run a container
    // destructor that pushes onto own_ and could reallocate it.
    Ref<Object> last = std::move(own_.back());
    own_.pop_back();
    last.reset();
  }
  // Cleared only after the list is empty, so objects freed during the drain still join this list.
  tPending = nullptr;
}

// An object that something else still holds is not freed here: no need to list it.
void Release::hold(const Value& v) {
  // With a use count of 1 the container is the last holder. The copy pushed here keeps the object
  // alive after the container clears, so its own destructor runs later from the drain loop.
  if (v.isObject() && v.objectValue().use_count() == 1) list_->push_back(v.objectValue());
}

Array::~Array() {
  Release release;
  // Values are listed before items.clear(): clearing first would destroy sole-held children right
  // here, recursively.
  release.holdAll(items, [](const Value& v) -> const Value& { return v; });
  items.clear();
}

Anon::~Anon() {
  Release release;
  release.holdAll(fields_, [](const auto& f) -> const Value& { return f.second; });
  clear();
}

StringMap::~StringMap() {
  Release release;
  release.holdAll(entries, [](const auto& e) -> const Value& { return e.second; });
  entries.clear();
}

IntMap::~IntMap() {
  Release release;
  release.holdAll(entries, [](const auto& e) -> const Value& { return e.second; });
  entries.clear();
}

ObjectMap::~ObjectMap() {
  Release release;
  // Keys are objects too and may be held only by this map, so they are listed along with values.
  for (const auto& [key, value] : entries) {
    release.hold(key);
    release.hold(value);
  }
  entries.clear();
}

List::~List() {
  Release release;
  release.holdAll(items, [](const Value& v) -> const Value& { return v; });
  items.clear();
}

std::string Array::toString() {
  return wrap("[", join(items, [](const Value& v) { return v.text(); }), "]");
}

template <class T>
std::string TypedArray<T>::toString() {
  return wrap("[", join(items, [](T v) { return Value(v).text(); }), "]");
}
// toString is defined only in this file, so both allowed element types are instantiated here for
// other files to link against.
template class TypedArray<std::int32_t>;
template class TypedArray<double>;

// Index of the field, or -1.
std::ptrdiff_t Anon::find(std::string_view name) const {
  // At or below kIndexFrom fields index_ is empty, and the name is found by scanning in order.
  if (fields_.size() <= kIndexFrom) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (fields_[i].first == name) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
  }
  // Above kIndexFrom fields, index_ maps every field name to its position in fields_.
  auto it = index_.find(name);
  return it == index_.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
}

Value Anon::getField(std::string_view name) {
  std::ptrdiff_t i = find(name);
  return i < 0 ? Value() : fields_[static_cast<std::size_t>(i)].second;
}

const Value* Anon::fieldValue(std::string_view name) const {
  std::ptrdiff_t i = find(name);
  return i < 0 ? nullptr : &fields_[static_cast<std::size_t>(i)].second;
}

// Lookups take the name as it is; only a new field copies it.
void Anon::setField(std::string_view name, const Value& value) {
  std::ptrdiff_t i = find(name);
  if (i >= 0) {
    // Overwriting keeps the field at its first-set position.
    fields_[static_cast<std::size_t>(i)].second = value;
    return;
  }
  fields_.emplace_back(std::string(name), value);
  // Adding the ninth field (kIndexFrom is 8) indexes all nine at once; each later field adds only
  // its own entry.
  if (fields_.size() == kIndexFrom + 1) {
    for (std::size_t k = 0; k < fields_.size(); ++k) index_.emplace(fields_[k].first, k);
  } else if (fields_.size() > kIndexFrom + 1) {
    index_.emplace(std::string(name), fields_.size() - 1);
  }
}

bool Anon::hasField(std::string_view name) const { return find(name) >= 0; }

void Anon::clear() {
  fields_.clear();
  index_.clear();
}

bool Anon::deleteField(std::string_view name) {
  std::ptrdiff_t i = find(name);
  if (i < 0) return false;
  // Erasing shifts every later field down one place, so the stored positions go stale and the
  // whole index is rebuilt. Dropping back to 8 fields leaves it empty, and find goes back to
  // scanning.
  fields_.erase(fields_.begin() + i);
  index_.clear();
  if (fields_.size() > kIndexFrom) {
    for (std::size_t k = 0; k < fields_.size(); ++k) index_[fields_[k].first] = k;
  }
  return true;
}

std::vector<std::string> Anon::fieldNames() const {
  std::vector<std::string> names;
  for (const auto& [name, value] : fields_) names.push_back(name);
  return names;
}

std::string Anon::toString() {
  return wrap("{", join(fields_, [](const auto& f) { return f.first + ": " + f.second.text(); }, ", "), "}");
}

Value StringMap::get(std::string_view key) const {
  auto it = entries.find(key);
  return it == entries.end() ? Value() : it->second;
}

bool StringMap::remove(std::string_view key) {
  auto it = entries.find(key);
  if (it == entries.end()) return false;
  entries.erase(it);
  return true;
}

std::string StringMap::toString() {
  return wrap("{", join(entries, [](const auto& e) { return quoted(e.first) + " => " + e.second.text(); }), "}");
}

Value IntMap::get(std::int32_t key) const {
  auto it = entries.find(key);
  return it == entries.end() ? Value() : it->second;
}

std::string IntMap::toString() {
  return wrap("{", join(entries, [](const auto& e) { return std::to_string(e.first) + " => " + e.second.text(); }), "}");
}

// A linear search by equals, which keeps entries in insertion order.
std::vector<std::pair<Value, Value>>::const_iterator ObjectMap::find(const Value& key) const {
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->first.equals(key)) return it;
  }
  return entries.end();
}

void ObjectMap::set(const Value& key, Value v) {
  auto it = find(key);
  if (it != entries.end()) {
    // find returns a const_iterator, so the entry is reached again through its offset to be
    // written.
    entries[static_cast<std::size_t>(it - entries.begin())].second = std::move(v);
  } else {
    entries.emplace_back(key, std::move(v));
  }
}

Value ObjectMap::get(const Value& key) const {
  auto it = find(key);
  return it == entries.end() ? Value() : it->second;
}

bool ObjectMap::remove(const Value& key) {
  auto it = find(key);
  if (it == entries.end()) return false;
  entries.erase(it);
  return true;
}

std::string ObjectMap::toString() {
  return wrap("{", join(entries, [](const auto& e) { return e.first.text() + " => " + e.second.text(); }), "}");
}

std::string List::toString() {
  return wrap("{", join(items, [](const Value& v) { return v.text(); }), "}");
}

// Exactly "YYYY-MM-DD hh:mm:ss" in digits, with a month of 1 to 12, a day that
// the month has, an hour below 24 and minutes and seconds below 60: a text out
// of range is refused rather than carried over into another date.
Ref<Date> Date::fromLocalString(std::string_view text) {
  // "YYYY-MM-DD hh:mm:ss" is exactly 19 characters; any other length is refused before any
  // position is read.
  if (text.size() != 19) return nullptr;
  auto number = [&](std::size_t from, std::size_t count, int& out) {
    out = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  int y, mo, d, h, mi, s;
  // && stops at the first non-digit field, and digits is then false, so unread numbers are never
  // used.
  bool digits = number(0, 4, y) && number(5, 2, mo) && number(8, 2, d) && number(11, 2, h) && number(14, 2, mi) &&
                number(17, 2, s);
  if (!digits || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
    return nullptr;
  }
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: a year such as 1900, divisible by 100 but not by 400, is not a leap year, so
  // February keeps 28 days.
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (mo < 1 || mo > 12) return nullptr;
  int days = kDays[mo - 1] + (mo == 2 && leap ? 1 : 0);
  if (d < 1 || d > days || h > 23 || mi > 59 || s > 59) return nullptr;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // -1 lets mktime decide from its time-zone rules whether daylight saving applies to that local
  // time.
  tm.tm_isdst = -1;
  return make<Date>(static_cast<double>(std::mktime(&tm)) * 1000.0);
}

// NaN, the infinities and times beyond what the C library converts read "Invalid Date".
std::string Date::toString() {
  // floor rounds toward the earlier second, so -1 ms becomes second -1, not 0.
  double s = std::floor(millis / 1000.0);
  // The bound keeps the conversion to time_t in range before the cast.
  if (!std::isfinite(s) || std::fabs(s) > 1e15) return "Invalid Date";
  std::time_t seconds = static_cast<std::time_t>(s);
  std::tm tm{};
  if (!localtime_r(&seconds, &tm)) return "Invalid Date";
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

Value Function::call(const Args& args) const {
  // A Function built without a body raises the same error as calling a non-function.
  if (!body_) throwValue(Value("Null Function Pointer"));
  return body_(args);
}

Value callValue(const Value& f, const Function::Args& args) {
  auto fn = f.as<Function>();
  if (!fn) throwValue(Value("Null Function Pointer"));
  return fn->call(args);
}

}  // namespace runtime
