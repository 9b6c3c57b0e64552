#pragma once
// Run-time reflection. Each class is declared once, in its own .cpp, with a
// ClassBuilder (runtime/ClassBuilder.h): dotted name, base, interfaces, fields
// by member pointer, methods, constructor and statics. Every by-name operation
// (create, read, write, call, member listing, type tests) derives from that
// one table, which this header reads.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "runtime/Containers.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace runtime {

class ClassInfo;
class EnumInfo;

// ------------------------------------------------------------------- members
struct FieldInfo {
  std::string name;
  std::function<Value(Object&)> get;
  std::function<void(Object&, const Value&)> set;
  // False for properties: their accessors may convert, copy or validate, so a
  // value written is not always the value read back.
  bool stored = true;
  // For stored fields: whether the value is kept as it is, without a
  // conversion that would change it (an object into a field of its class or
  // of type any; scalars never count).
  std::function<bool(const Value&)> holds = nullptr;
};

struct MethodInfo {
  std::string name;
  std::function<Value(Object&, const Function::Args&)> call;
};

struct StaticInfo {
  std::string name;
  std::function<Value()> get;
  std::function<void(const Value&)> set;  // empty for static functions
};

// ------------------------------------------------------------------- classes
class ClassInfo {
 public:
  ClassInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}

  const std::string& name() const { return name_; }
  const ClassInfo* base() const { return base_; }
  const std::vector<const ClassInfo*>& interfaces() const { return interfaces_; }
  bool isInterface() const { return isInterface_; }
  std::type_index type() const { return type_; }

  // True for this class, its bases and every interface they implement.
  bool isSubclassOf(const ClassInfo* other) const;

  // An instance with every field zero, false or null; null for interfaces and
  // abstract classes.
  Ref<Object> createEmpty() const;
  // An instance made by the class's constructor; raises when it has none.
  Ref<Object> construct(const Function::Args& args) const;
  bool canCreateEmpty() const { return static_cast<bool>(createEmpty_); }
  // Whether by-name writes to an instance go to this table's fields (the
  // class does not take them itself, as the dynamic containers do): a reader
  // may then find a field once and write through it directly.
  bool writesThroughFields() const { return writesThroughFields_; }
  bool hasConstructor() const { return static_cast<bool>(construct_); }

  // Lookups include inherited members. A property also answers its accessors
  // as methods: "get_" + name, and "set_" + name when it can be written (the
  // setter returns the value read back); a method declared under such a name,
  // here or in a base, is the one found.
  const FieldInfo* findField(std::string_view name) const;
  const MethodInfo* findMethod(std::string_view name) const;
  const StaticInfo* findStatic(std::string_view name) const;

  // Declared fields, base-class fields first, in declaration order.
  std::vector<const FieldInfo*> allFields() const;
  const std::vector<FieldInfo>& ownFields() const { return fields_; }
  // Own and inherited member names: fields, then methods.
  std::vector<std::string> memberNames() const;
  std::vector<std::string> staticNames() const;

 private:
  template <class T>
  friend class ClassBuilder;
  void index() const;
  void indexAccessors() const;
  void addAccessor(std::string name, std::function<Value(Object&, const Function::Args&)> call) const;

  std::string name_;
  std::type_index type_;
  const ClassInfo* base_ = nullptr;
  std::vector<const ClassInfo*> interfaces_;
  bool isInterface_ = false;
  bool writesThroughFields_ = false;
  std::function<Ref<Object>()> createEmpty_;
  std::function<Ref<Object>(const Function::Args&)> construct_;
  std::vector<FieldInfo> fields_;
  std::vector<MethodInfo> methods_;
  std::vector<StaticInfo> statics_;
  // Flattened name lookups, built on first use after registration.
  mutable std::unordered_map<std::string_view, const FieldInfo*> fieldIndex_;
  mutable std::unordered_map<std::string_view, const MethodInfo*> methodIndex_;
  // The accessors made for properties; a deque keeps their names in place
  // for the index's keys.
  mutable std::deque<MethodInfo> accessors_;
  mutable bool indexed_ = false;
};

// --------------------------------------------------------------------- enums
class EnumValue;

class EnumInfo {
 public:
  struct Constructor {
    std::string name;
    int argCount;
    Ref<EnumValue> shared;  // the one value of an argument-less constructor
    // Converts the arguments to their declared types in place; empty when the
    // constructor keeps its arguments as they are.
    std::function<void(Function::Args&)> convertArgs;
  };
  explicit EnumInfo(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  const std::vector<Constructor>& constructors() const { return constructors_; }
  std::vector<std::string> constructorNames() const;
  // Index of the constructor, or -1.
  int indexOf(std::string_view name) const;

  // An unknown name or index, or a wrong argument count, raises.
  Ref<EnumValue> create(std::string_view name, Function::Args args = {}) const;
  Ref<EnumValue> create(int index, Function::Args args = {}) const;

 private:
  friend class EnumBuilder;
  std::string name_;
  std::vector<Constructor> constructors_;
};

class EnumValue : public Object {
 public:
  EnumValue(const EnumInfo* e, int index, Function::Args args)
      : enumInfo(e), index(index), args(std::move(args)) {}
  const std::string& name() const { return enumInfo->constructors()[index].name; }
  Value arg(std::size_t i) const { return i < args.size() ? args[i] : Value(); }
  // "Name" or "Name(a,b)".
  std::string toString() override;

  ~EnumValue() override;

  const EnumInfo* const enumInfo;
  const int index;
  Function::Args args;  // not changed after construction; emptied when freed
};

// A class or an enum as a value (the serialized "A" and "B" tokens, Font.registerFont's argument).
class ClassObject : public Object {
 public:
  explicit ClassObject(const ClassInfo* info) : info(info) {}
  std::string toString() override { return info->name(); }
  Value getField(std::string_view name) override;
  void setField(std::string_view name, const Value& value) override;
  const ClassInfo* const info;
};

class EnumObject : public Object {
 public:
  explicit EnumObject(const EnumInfo* info) : info(info) {}
  std::string toString() override { return info->name(); }
  const EnumInfo* const info;
};

// ------------------------------------------------------------------ registry
class ClassRegistry {
 public:
  static ClassRegistry& instance();

  const ClassInfo* findClass(std::string_view name) const;
  const EnumInfo* findEnum(std::string_view name) const;
  const ClassInfo* findByType(std::type_index type) const;
  template <class T>
  const ClassInfo* classOf() const {
    return findByType(typeid(T));
  }
  // Every registered class and enum, in registration order.
  const std::vector<const ClassInfo*>& classes() const { return classOrder_; }
  const std::vector<const EnumInfo*>& enums() const { return enumOrder_; }

  // Registering a second class under a name already taken is an invariant
  // violation of the program: it aborts with a message.
  ClassInfo& addClass(std::string name, std::type_index type);
  EnumInfo& addEnum(std::string name);
  // The class object of a registered class, one per class.
  Ref<ClassObject> classObject(const ClassInfo* info);
  Ref<EnumObject> enumObject(const EnumInfo* info);

 private:
  std::unordered_map<std::string, std::unique_ptr<ClassInfo>, NameHash, std::equal_to<>> classes_;
  std::unordered_map<std::string, std::unique_ptr<EnumInfo>, NameHash, std::equal_to<>> enums_;
  std::unordered_map<std::type_index, const ClassInfo*> byType_;
  std::vector<const ClassInfo*> classOrder_;
  std::vector<const EnumInfo*> enumOrder_;
  std::unordered_map<const void*, Ref<Object>> classObjects_;
};

inline ClassRegistry& registry() { return ClassRegistry::instance(); }

// ------------------------------------------------------- by-name operations
// Reads a field (or a method bound to the object) by name; null for null or unknown.
Value getField(const Value& target, std::string_view name);
void setField(const Value& target, std::string_view name, const Value& value);
// Writes a stored field by name, never through a property's setter: a name
// that is a property, a method or nothing of the class raises
// "Invalid field:" + name.
void setPlainField(const Value& target, std::string_view name, const Value& value);
// The stored field of that name that would keep `value` unchanged, or null.
const FieldInfo* findFieldHolding(const Value& target, std::string_view name, const Value& value);
// Calls a method by name; a missing member raises "Invalid call to missing member " + name.
Value callMethod(const Value& target, std::string_view name, const Function::Args& args = {});
Value getStatic(const ClassInfo* cls, std::string_view name);
void setStatic(const ClassInfo* cls, std::string_view name, const Value& value);

// Type tests: instance of a class or subclass, or implements an interface.
bool isOfType(const Value& v, const ClassInfo* cls);
// The full dotted class name of a value: "Int", "Float", "Bool", "String" for
// scalars, null for null and unregistered types.
String className(const Value& v);

// A value as class T: null stays null; anything that is not a T raises "Invalid Cast".
template <class T>
Ref<T> cast(const Value& v) {
  if (v.isNull()) return nullptr;
  auto r = Convert<Ref<T>>::from(v);
  if (!r) throwInvalidCast();
  return r;
}

}  // namespace runtime
