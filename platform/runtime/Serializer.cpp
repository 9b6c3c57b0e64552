#include "runtime/Serializer.h"

#include <charconv>
#include <cmath>
#include <typeinfo>

#include "runtime/Error.h"
#include "runtime/RawBytes.h"
#include "runtime/Reflection.h"

namespace runtime {

namespace {

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%:";

// Bytes written as they are inside "y" strings; every other byte is %XX.
bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~' || c == '!' || c == '*' || c == '\'' || c == '(' || c == ')';
}

template <class T>
bool is(const Object& o) {
  return typeid(o) == typeid(T);
}

}  // namespace

std::string Serializer::run(const Value& value) {
  Serializer s;
  s.serialize(value);
  return std::move(s.out_);
}

void Serializer::serialize(const Value& value) { writeValue(value); }

void Serializer::writeInt(std::int64_t i) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, i);
  out_.append(buf, r.ptr);
}

// The shortest text that reads back to the same double.
void Serializer::writeFloatText(double f) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  out_.append(buf, r.ptr);
}

void Serializer::writeValue(const Value& value) {
  struct Depth {
    int& d;
    ~Depth() { --d; }
  } guard{++depth_};
  if (depth_ > MAX_DEPTH) throwValue(Value("Nesting too deep"));
  switch (value.kind()) {
    case Kind::Null: out_ += 'n'; return;
    case Kind::Bool: out_ += value.boolValue() ? 't' : 'f'; return;
    case Kind::Int:
      if (value.intValue() == 0) {
        out_ += 'z';
      } else {
        out_ += 'i';
        writeInt(value.intValue());
      }
      return;
    case Kind::Float: {
      double f = value.floatValue();
      if (std::isnan(f)) {
        out_ += 'k';
      } else if (std::isinf(f)) {
        out_ += f > 0 ? 'p' : 'm';
      } else {
        out_ += 'd';
        writeFloatText(f);
      }
      return;
    }
    case Kind::String: writeString(value.stringValue().view()); return;
    case Kind::Object: writeObject(value.objectValue()); return;
  }
}

// A string in the place of a value (a key, a class or constructor name): it
// counts one level of nesting, as the reader reads it as a value.
void Serializer::writeName(std::string_view s) {
  if (depth_ + 1 > MAX_DEPTH) throwValue(Value("Nesting too deep"));
  writeString(s);
}

void Serializer::writeString(std::string_view text) {
  auto it = strings_.find(text);
  if (it != strings_.end()) {
    out_ += 'R';
    writeInt(it->second);
    return;
  }
  strings_.emplace(std::string(text), static_cast<std::int32_t>(strings_.size()));
  std::size_t encoded = 0;
  for (unsigned char c : text) encoded += unreserved(c) ? 1 : 3;
  out_ += 'y';
  writeInt(static_cast<std::int64_t>(encoded));
  out_ += ':';
  static const char hex[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (unreserved(c)) {
      out_ += static_cast<char>(c);
    } else {
      out_ += '%';
      out_ += hex[c >> 4];
      out_ += hex[c & 15];
    }
  }
}

void Serializer::remember(const Ref<Object>& object) {
  objects_.emplace(object.get(), static_cast<std::int32_t>(kept_.size()));
  kept_.push_back(object);
}

// Containers take their cache index before their content, enum values after
// their arguments, dates and byte arrays when complete: the reader's order.
void Serializer::writeObject(const Ref<Object>& object) {
  Object& o = *object;
  auto seen = objects_.find(&o);
  if (seen != objects_.end()) {
    out_ += 'r';
    writeInt(seen->second);
    return;
  }
  if (is<Array>(o)) {
    remember(object);
    out_ += 'a';
    for (const Value& v : static_cast<Array&>(o).items) writeValue(v);
    out_ += 'h';
  } else if (is<IntArray>(o) || is<FloatArray>(o)) {
    // Typed arrays read back as arrays of their numbers; a typed field takes them again.
    remember(object);
    out_ += 'a';
    if (is<IntArray>(o)) {
      for (std::int32_t v : static_cast<IntArray&>(o).items) writeValue(Value(v));
    } else {
      for (double v : static_cast<FloatArray&>(o).items) writeValue(Value(v));
    }
    out_ += 'h';
  } else if (is<Anon>(o)) {
    remember(object);
    out_ += 'o';
    for (const auto& [name, v] : static_cast<Anon&>(o).fields()) {
      writeName(name);
      writeValue(v);
    }
    out_ += 'g';
  } else if (is<StringMap>(o)) {
    remember(object);
    out_ += 'b';
    for (const auto& [key, v] : static_cast<StringMap&>(o).entries) {
      writeName(key);
      writeValue(v);
    }
    out_ += 'h';
  } else if (is<IntMap>(o)) {
    remember(object);
    out_ += 'q';
    for (const auto& [key, v] : static_cast<IntMap&>(o).entries) {
      out_ += ':';
      writeInt(key);
      writeValue(v);
    }
    out_ += 'h';
  } else if (is<ObjectMap>(o)) {
    remember(object);
    out_ += 'M';
    for (const auto& [key, v] : static_cast<ObjectMap&>(o).entries) {
      writeValue(key);
      writeValue(v);
    }
    out_ += 'h';
  } else if (is<List>(o)) {
    remember(object);
    out_ += 'l';
    for (const Value& v : static_cast<List&>(o).items) writeValue(v);
    out_ += 'h';
  } else if (is<Date>(o)) {
    writeDate(static_cast<Date&>(o).millis);
    remember(object);
  } else if (auto* raw = dynamic_cast<const RawBytes*>(&o)) {
    writeBytes(raw->rawBytes());
    remember(object);
  } else if (is<ClassObject>(o)) {
    out_ += 'A';
    writeName(static_cast<ClassObject&>(o).info->name());
  } else if (is<EnumObject>(o)) {
    out_ += 'B';
    writeName(static_cast<EnumObject&>(o).info->name());
  } else if (is<EnumValue>(o)) {
    writeEnumValue(static_cast<EnumValue&>(o));
    remember(object);
  } else if (is<Function>(o)) {
    throwValue(Value("Cannot serialize a function"));
  } else if (const ClassInfo* cls = o.classInfo()) {
    remember(object);
    writeInstance(o, *cls);
  } else {
    throwValue(Value("Cannot serialize an object of an unregistered class"));
  }
}

// Milliseconds as a float run: NaN is the empty run and the infinities are
// out-of-range texts that parse to them.
void Serializer::writeDate(double ms) {
  out_ += 'v';
  if (std::isinf(ms)) {
    out_ += ms > 0 ? "1e999" : "-1e999";
  } else if (!std::isnan(ms)) {
    writeFloatText(ms);
  }
}

// Bytes as a base64 run (this format's alphabet, no padding) after its length.
void Serializer::writeBytes(const std::vector<std::uint8_t>& data) {
  std::size_t n = data.size();
  out_ += 's';
  writeInt(static_cast<std::int64_t>(n / 3 * 4 + (n % 3 ? n % 3 + 1 : 0)));
  out_ += ':';
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out_ += kBase64[v >> 18];
    out_ += kBase64[(v >> 12) & 63];
    out_ += kBase64[(v >> 6) & 63];
    out_ += kBase64[v & 63];
  }
  if (n - i == 1) {
    out_ += kBase64[data[i] >> 2];
    out_ += kBase64[(data[i] & 3) << 4];
  } else if (n - i == 2) {
    unsigned v = (data[i] << 8) | data[i + 1];
    out_ += kBase64[v >> 10];
    out_ += kBase64[(v >> 4) & 63];
    out_ += kBase64[(v & 15) << 2];
  }
}

void Serializer::writeEnumValue(EnumValue& e) {
  if (!enumsInProgress_.insert(&e).second) throwValue(Value("Cannot serialize an enum value inside its own arguments"));
  out_ += 'w';
  writeName(e.enumInfo->name());
  writeName(e.name());
  out_ += ':';
  writeInt(static_cast<std::int64_t>(e.args.size()));
  for (const Value& v : e.args) writeValue(v);
  enumsInProgress_.erase(&e);
}

// An instance is its class name and every stored field (no property, no
// field the class keeps out of its text) that can be set back; null fields
// are left out, since a blank instance already has them.
void Serializer::writeInstance(Object& object, const ClassInfo& cls) {
  out_ += 'c';
  writeName(cls.name());
  for (const FieldInfo* f : cls.allFields()) {
    if (!f->set || !f->stored) continue;
    Value v = f->get(object);
    if (v.isNull()) continue;
    writeName(f->name);
    writeValue(v);
  }
  out_ += 'g';
}

}  // namespace runtime
