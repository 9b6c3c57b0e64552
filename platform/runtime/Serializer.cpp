#include "runtime/Serializer.h"

#include <charconv>
#include <cmath>
#include <typeinfo>

#include "runtime/Error.h"
#include "runtime/RawBytes.h"
#include "runtime/Reflection.h"
#include "runtime/SerialFormat.h"

namespace runtime {

namespace token = serial::token;

namespace {

// Bytes written as they are inside "y" strings; every other byte is %XX.
bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~' || c == '!' || c == '*' || c == '\'' || c == '(' || c == ')';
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
  if (depth_ > serial::MAX_DEPTH) throwValue(Value("Nesting too deep"));
  switch (value.kind()) {
    case Kind::Null: out_ += token::Null; return;
    case Kind::Bool: out_ += value.boolValue() ? token::True : token::False; return;
    case Kind::Int:
      if (value.intValue() == 0) {
        out_ += token::Zero;
      } else {
        out_ += token::Int;
        writeInt(value.intValue());
      }
      return;
    case Kind::Float: {
      double f = value.floatValue();
      if (std::isnan(f)) {
        out_ += token::NaN;
      } else if (std::isinf(f)) {
        out_ += f > 0 ? token::PositiveInfinity : token::NegativeInfinity;
      } else {
        out_ += token::Float;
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
  if (depth_ + 1 > serial::MAX_DEPTH) throwValue(Value("Nesting too deep"));
  writeString(s);
}

void Serializer::writeString(std::string_view text) {
  auto it = strings_.find(text);
  if (it != strings_.end()) {
    out_ += token::StringRef;
    writeInt(it->second);
    return;
  }
  strings_.emplace(std::string(text), static_cast<std::int32_t>(strings_.size()));
  std::size_t encoded = 0;
  for (unsigned char c : text) encoded += unreserved(c) ? 1 : 3;
  out_ += token::String;
  writeInt(static_cast<std::int64_t>(encoded));
  out_ += token::Separator;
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

// How each exact type is written. Containers take their cache index before
// their content, enum values after their arguments, dates when complete: the
// reader's order.
const std::unordered_map<std::type_index, Serializer::Writer>& Serializer::writers() {
  static const std::unordered_map<std::type_index, Writer> table = {
      {typeid(Array), &Serializer::writeArray},
      {typeid(IntArray), &Serializer::writeTypedArray<IntArray>},
      {typeid(FloatArray), &Serializer::writeTypedArray<FloatArray>},
      {typeid(Anon), &Serializer::writeAnon},
      {typeid(StringMap), &Serializer::writeStringMap},
      {typeid(IntMap), &Serializer::writeIntMap},
      {typeid(ObjectMap), &Serializer::writeObjectMap},
      {typeid(List), &Serializer::writeList},
      {typeid(Date), &Serializer::writeDateObject},
      {typeid(ClassObject), &Serializer::writeClass},
      {typeid(EnumObject), &Serializer::writeEnum},
      {typeid(EnumValue), &Serializer::writeEnumValue},
      {typeid(Function), &Serializer::refuseFunction},
  };
  return table;
}

// An object seen before is a back-reference. Otherwise its exact type picks
// its writer; byte holders of any class are bytes, and other registered
// classes are instances.
void Serializer::writeObject(const Ref<Object>& object) {
  Object& o = *object;
  auto seen = objects_.find(&o);
  if (seen != objects_.end()) {
    out_ += token::ObjectRef;
    writeInt(seen->second);
    return;
  }
  const auto& table = writers();
  if (auto w = table.find(typeid(o)); w != table.end()) {
    (this->*(w->second))(object);
  } else if (auto* raw = dynamic_cast<const RawBytes*>(&o)) {
    writeBytes(raw->rawBytes());
    remember(object);
  } else if (const ClassInfo* cls = o.classInfo()) {
    remember(object);
    writeInstance(o, *cls);
  } else {
    throwValue(Value("Cannot serialize an object of an unregistered class"));
  }
}

void Serializer::writeArray(const Ref<Object>& object) {
  remember(object);
  out_ += token::Array;
  for (const Value& v : static_cast<Array&>(*object).items) writeValue(v);
  out_ += token::EndOfItems;
}

// Typed arrays read back as arrays of their numbers; a typed field takes them again.
template <class Typed>
void Serializer::writeTypedArray(const Ref<Object>& object) {
  remember(object);
  out_ += token::Array;
  for (auto v : static_cast<Typed&>(*object).items) writeValue(Value(v));
  out_ += token::EndOfItems;
}

void Serializer::writeAnon(const Ref<Object>& object) {
  remember(object);
  out_ += token::Anon;
  for (const auto& [name, v] : static_cast<Anon&>(*object).fields()) {
    writeName(name);
    writeValue(v);
  }
  out_ += token::EndOfFields;
}

void Serializer::writeStringMap(const Ref<Object>& object) {
  remember(object);
  out_ += token::StringMap;
  for (const auto& [key, v] : static_cast<StringMap&>(*object).entries) {
    writeName(key);
    writeValue(v);
  }
  out_ += token::EndOfItems;
}

void Serializer::writeIntMap(const Ref<Object>& object) {
  remember(object);
  out_ += token::IntMap;
  for (const auto& [key, v] : static_cast<IntMap&>(*object).entries) {
    out_ += token::Separator;
    writeInt(key);
    writeValue(v);
  }
  out_ += token::EndOfItems;
}

void Serializer::writeObjectMap(const Ref<Object>& object) {
  remember(object);
  out_ += token::ObjectMap;
  for (const auto& [key, v] : static_cast<ObjectMap&>(*object).entries) {
    writeValue(key);
    writeValue(v);
  }
  out_ += token::EndOfItems;
}

void Serializer::writeList(const Ref<Object>& object) {
  remember(object);
  out_ += token::List;
  for (const Value& v : static_cast<List&>(*object).items) writeValue(v);
  out_ += token::EndOfItems;
}

void Serializer::writeDateObject(const Ref<Object>& object) {
  writeDate(static_cast<Date&>(*object).millis);
  remember(object);
}

void Serializer::writeClass(const Ref<Object>& object) {
  out_ += token::Class;
  writeName(static_cast<ClassObject&>(*object).info->name());
}

void Serializer::writeEnum(const Ref<Object>& object) {
  out_ += token::Enum;
  writeName(static_cast<EnumObject&>(*object).info->name());
}

void Serializer::refuseFunction(const Ref<Object>&) { throwValue(Value("Cannot serialize a function")); }

// Milliseconds as a float run: NaN is the empty run and the infinities are
// out-of-range texts that parse to them.
void Serializer::writeDate(double ms) {
  out_ += token::Date;
  if (std::isinf(ms)) {
    out_ += ms > 0 ? "1e999" : "-1e999";
  } else if (!std::isnan(ms)) {
    writeFloatText(ms);
  }
}

// Bytes as a base64 run (this format's alphabet, no padding) after its length.
void Serializer::writeBytes(const std::vector<std::uint8_t>& data) {
  std::size_t n = data.size();
  out_ += token::Bytes;
  writeInt(static_cast<std::int64_t>(n / 3 * 4 + (n % 3 ? n % 3 + 1 : 0)));
  out_ += token::Separator;
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out_ += serial::BASE64[v >> 18];
    out_ += serial::BASE64[(v >> 12) & 63];
    out_ += serial::BASE64[(v >> 6) & 63];
    out_ += serial::BASE64[v & 63];
  }
  if (n - i == 1) {
    out_ += serial::BASE64[data[i] >> 2];
    out_ += serial::BASE64[(data[i] & 3) << 4];
  } else if (n - i == 2) {
    unsigned v = (data[i] << 8) | data[i + 1];
    out_ += serial::BASE64[v >> 10];
    out_ += serial::BASE64[(v >> 4) & 63];
    out_ += serial::BASE64[(v & 15) << 2];
  }
}

void Serializer::writeEnumValue(const Ref<Object>& object) {
  auto& e = static_cast<EnumValue&>(*object);
  if (!enumsInProgress_.insert(&e).second) throwValue(Value("Cannot serialize an enum value inside its own arguments"));
  out_ += token::EnumByName;
  writeName(e.enumInfo->name());
  writeName(e.name());
  out_ += token::Separator;
  writeInt(static_cast<std::int64_t>(e.args.size()));
  for (const Value& v : e.args) writeValue(v);
  enumsInProgress_.erase(&e);
  remember(object);
}

// An instance is its class name and every stored field (no property, no
// field the class keeps out of its text) that can be set back; null fields
// are left out, since a blank instance already has them.
void Serializer::writeInstance(Object& object, const ClassInfo& cls) {
  out_ += token::Instance;
  writeName(cls.name());
  for (const FieldInfo* f : cls.allFields()) {
    if (!f->set || !f->stored) continue;
    Value v = f->get(object);
    if (v.isNull()) continue;
    writeName(f->name);
    writeValue(v);
  }
  out_ += token::EndOfFields;
}

}  // namespace runtime
