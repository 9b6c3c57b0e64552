#pragma once
// Writes values in the object serialization text format that
// serialization::Unserializer reads back. Repeated strings are written once
// ("R" back-references) and so are shared objects ("r"), numbered in the order
// the reader fills its object cache.
#include <cstdint>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/Containers.h"
#include "runtime/SerialFormat.h"

namespace runtime {

class EnumValue;

class Serializer {
 public:
  // Values nested deeper than this fail with "Nesting too deep"; the reader
  // counts nesting the same way and accepts the same depth.
  static constexpr int MAX_DEPTH = serial::MAX_DEPTH;

  // The text of one value.
  static std::string run(const Value& value);

  // Appends one value; later values share the caches of earlier ones.
  void serialize(const Value& value);
  const std::string& toString() const { return out_; }

 private:
  // One writer per exact type, picked from writers() by writeObject.
  using Writer = void (Serializer::*)(const Ref<Object>& object);
  static const std::unordered_map<std::type_index, Writer>& writers();
  void writeArray(const Ref<Object>& object);
  template <class Typed>
  void writeTypedArray(const Ref<Object>& object);
  void writeAnon(const Ref<Object>& object);
  void writeStringMap(const Ref<Object>& object);
  void writeIntMap(const Ref<Object>& object);
  void writeObjectMap(const Ref<Object>& object);
  void writeList(const Ref<Object>& object);
  void writeDateObject(const Ref<Object>& object);
  void writeClass(const Ref<Object>& object);
  void writeEnum(const Ref<Object>& object);
  void writeEnumValue(const Ref<Object>& object);
  void refuseFunction(const Ref<Object>& object);

  void writeValue(const Value& value);
  void writeString(std::string_view text);
  void writeName(std::string_view s);
  void writeFloatText(double f);
  void writeInt(std::int64_t i);
  void writeObject(const Ref<Object>& object);
  void writeDate(double millis);
  void writeBytes(const std::vector<std::uint8_t>& data);
  void writeInstance(Object& object, const ClassInfo& cls);
  void remember(const Ref<Object>& object);

  std::string out_;
  // Object cache: index of every object written. The objects are kept alive
  // so that no address is reused by a temporary while writing.
  std::unordered_map<const Object*, std::int32_t> objects_;
  std::vector<Ref<Object>> kept_;
  std::unordered_map<std::string, std::int32_t, NameHash, std::equal_to<>> strings_;
  // Enum values whose arguments are being written: such a value cannot be
  // reached again before it is complete.
  std::unordered_set<const Object*> enumsInProgress_;
  int depth_ = 0;
};

}  // namespace runtime
