/*
 * Implements the reflection tables. ClassInfo answers field, method and static lookups from what
 * ClassBuilder fills in: on first lookup it flattens inherited members into indexes and adds get_
 * and set_ accessors for properties. EnumInfo makes enum values and shares one instance per
 * argument-less constructor, and ClassRegistry owns every table and aborts on a duplicate name.
 * The free by-name functions route a Value to its object's own hooks or to its ClassInfo. While a
 * SharedConversions lives on the thread, converting the same source array twice gives the same
 * typed array.
 */
#include "runtime/Reflection.h"

#include "runtime/ClassBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <typeinfo>
#include <utility>

#include "runtime/Stringify.h"

namespace runtime {

// The arrays converted under a SharedConversions, by source and element kind;
// each entry holds its source, so that no other array takes its address.
struct SharedConversions::Made {
  // The bool is true for Int element arrays, so one source can hold an Int and a Float conversion
  // at the same time.
  std::map<std::pair<const Object*, bool>, std::pair<Ref<Object>, Ref<Object>>> bySource;
};

namespace {
// The innermost live SharedConversions on this thread; nested scopes chain back through previous_.
thread_local SharedConversions::Made* sharedConversions = nullptr;
}  // namespace

// Scopes must end in the reverse order of their creation, since the destructor restores the
// pointer saved here.
SharedConversions::SharedConversions() : made_(new Made), previous_(sharedConversions) { sharedConversions = made_; }

SharedConversions::~SharedConversions() {
  sharedConversions = previous_;
  delete made_;
}

template <class E>
Ref<TypedArray<E>> Convert<Ref<TypedArray<E>>>::from(const Value& v) {
  // Non-objects, null included, convert to null, and cast() raises only when its input was not
  // null.
  if (!v.isObject()) return nullptr;
  // An array that already has the wanted element type is returned as it is, not copied.
  if (auto same = v.as<TypedArray<E>>()) return same;
  std::pair<Ref<Object>, Ref<Object>>* shared = nullptr;
  if (sharedConversions) {
    auto source = v.objectValue();
    shared = &sharedConversions->bySource[{source.get(), std::is_same_v<E, std::int32_t>}];
    // A source already converted in this scope gives back the same array, so writes through one
    // holder show in the other.
    if (shared->second) return std::static_pointer_cast<TypedArray<E>>(shared->second);
    shared->first = source;
  }
  auto out = make<TypedArray<E>>();
  if (shared) shared->second = out;
  auto convert = [](const Value& item) {
    // Each item converts through Value's toInt or toFloat, so an Array of mixed kinds converts
    // item by item.
    if constexpr (std::is_same_v<E, std::int32_t>) return item.toInt();
    else return item.toFloat();
  };
  if (auto array = v.as<Array>()) {
    out->items.reserve(array->items.size());
    for (const Value& item : array->items) out->items.push_back(convert(item));
    return out;
  }
  using Other = std::conditional_t<std::is_same_v<E, std::int32_t>, double, std::int32_t>;
  if (auto other = v.as<TypedArray<Other>>()) {
    for (Other item : other->items) out->items.push_back(convert(Value(item)));
    return out;
  }
  // Any other kind of object cannot be converted and gives null.
  return nullptr;
}
// Only these two element types are instantiated here, so no other TypedArray conversion can link.
template struct Convert<Ref<TypedArray<std::int32_t>>>;
template struct Convert<Ref<TypedArray<double>>>;

void detail::missingClass(const std::string& cls, const char* what, const char* type) {
  // Reports the problem on stderr and aborts; it never returns.
  std::fprintf(stderr, "class %s: %s %s is not registered and does not register itself\n", cls.c_str(), what, type);
  std::abort();
}

// ------------------------------------------------------------------ ClassInfo

bool ClassInfo::isSubclassOf(const ClassInfo* other) const {
  // Walks up the base chain and recurses into each level's interfaces, so an interface inherited
  // by an interface also matches.
  for (const ClassInfo* c = this; c; c = c->base_) {
    if (c == other) return true;
    for (const ClassInfo* i : c->interfaces_) {
      if (i->isSubclassOf(other)) return true;
    }
  }
  return false;
}

Ref<Object> ClassInfo::construct(const Function::Args& args) const {
  // A class registered without a constructor raises instead of giving null.
  if (!construct_) throwValue(Value("Class " + name_ + " has no constructor"));
  return construct_(args);
}

void ClassInfo::index() const {
  if (indexed_) return;
  // Own members shadow inherited ones, so the most derived class goes first.
  for (const ClassInfo* c = this; c; c = c->base_) {
    // The index keys are views of the names stored in fields_ and methods_, so those vectors must
    // not grow after the first lookup; try_emplace keeps the first entry for a name.
    for (const FieldInfo& f : c->fields_) fieldIndex_.try_emplace(f.name, &f);
    for (const MethodInfo& m : c->methods_) methodIndex_.try_emplace(m.name, &m);
  }
  indexAccessors();
  indexed_ = true;
}

// Made after every declared method is indexed, so that declared ones win.
void ClassInfo::indexAccessors() const {
  for (const auto& [name, field] : fieldIndex_) {
    // Stored fields get no generated accessors; only properties do.
    if (field->stored) continue;
    const FieldInfo* f = field;
    // A property x gives a get_x method, and a set_x method only when it has a setter.
    addAccessor("get_" + std::string(name), [f](Object& o, const Function::Args&) { return f->get(o); });
    if (!f->set) continue;
    addAccessor("set_" + std::string(name), [f](Object& o, const Function::Args& args) {
      // A missing argument writes null, and the result is what the getter reads afterwards, which
      // can differ from the argument after conversion.
      f->set(o, args.empty() ? Value() : args[0]);
      return f->get(o);
    });
  }
}

void ClassInfo::addAccessor(std::string name, std::function<Value(Object&, const Function::Args&)> call) const {
  // A name already in the index, declared here or inherited, wins over the generated accessor.
  if (methodIndex_.count(name)) return;
  const MethodInfo& m = accessors_.emplace_back(MethodInfo{std::move(name), std::move(call)});
  methodIndex_.emplace(m.name, &m);
}

// The instance is of exactly this class, so it need not look itself up later.
Ref<Object> ClassInfo::createEmpty() const {
  // A class registered without an empty factory gives null.
  if (!createEmpty_) return nullptr;
  Ref<Object> o = createEmpty_();
  if (o) o->classInfo_ = this;
  return o;
}

const FieldInfo* ClassInfo::findField(std::string_view name) const {
  index();
  auto it = fieldIndex_.find(name);
  return it == fieldIndex_.end() ? nullptr : it->second;
}

const MethodInfo* ClassInfo::findMethod(std::string_view name) const {
  index();
  auto it = methodIndex_.find(name);
  return it == methodIndex_.end() ? nullptr : it->second;
}

const StaticInfo* ClassInfo::findStatic(std::string_view name) const {
  // A linear search over this class's own statics only; a base class's statics are not found.
  for (const StaticInfo& s : statics_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

std::vector<const FieldInfo*> ClassInfo::allFields() const {
  std::vector<const ClassInfo*> chain;
  // Inserting at the front reverses the upward walk, so the root base comes first.
  for (const ClassInfo* c = this; c; c = c->base_) chain.insert(chain.begin(), c);
  std::vector<const FieldInfo*> out;
  for (const ClassInfo* c : chain) {
    for (const FieldInfo& f : c->fields_) out.push_back(&f);
  }
  return out;
}

std::vector<std::string> ClassInfo::memberNames() const {
  std::vector<std::string> names;
  for (const FieldInfo* f : allFields()) names.push_back(f->name);
  std::vector<const ClassInfo*> chain;
  for (const ClassInfo* c = this; c; c = c->base_) chain.insert(chain.begin(), c);
  for (const ClassInfo* c : chain) {
    for (const MethodInfo& m : c->methods_) {
      // A method whose name matches a field or an earlier method is listed once, and generated
      // accessors are never listed.
      if (std::find(names.begin(), names.end(), m.name) == names.end()) names.push_back(m.name);
    }
  }
  return names;
}

std::vector<std::string> ClassInfo::staticNames() const {
  std::vector<std::string> names;
  for (const StaticInfo& s : statics_) names.push_back(s.name);
  return names;
}

// ------------------------------------------------------------------- EnumInfo

std::vector<std::string> EnumInfo::constructorNames() const {
  std::vector<std::string> names;
  for (const Constructor& c : constructors_) names.push_back(c.name);
  return names;
}

int EnumInfo::indexOf(std::string_view name) const {
  for (std::size_t i = 0; i < constructors_.size(); ++i) {
    // A linear search in which the first constructor with the name wins.
    if (constructors_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

Ref<EnumValue> EnumInfo::create(std::string_view name, Function::Args args) const {
  int index = indexOf(name);
  if (index < 0) throwValue(Value("No such constructor " + std::string(name) + " in enum " + name_));
  return create(index, std::move(args));
}

Ref<EnumValue> EnumInfo::create(int index, Function::Args args) const {
  if (index < 0 || static_cast<std::size_t>(index) >= constructors_.size()) {
    throwValue(Value("Invalid enum index " + std::to_string(index) + " in enum " + name_));
  }
  const Constructor& c = constructors_[static_cast<std::size_t>(index)];
  // The count must match exactly: a constructor declared with 2 arguments and called with 1
  // raises.
  if (static_cast<int>(args.size()) != c.argCount) {
    throwValue(Value("Invalid number of constructor arguments for " + name_ + "." + c.name));
  }
  // An argument-less constructor returns its one shared value, the same instance on every call.
  if (c.shared) return c.shared;
  // The conversion works on the moved-in copy before it is stored in the value.
  if (c.convertArgs) c.convertArgs(args);
  return make<EnumValue>(this, index, std::move(args));
}

EnumValue::~EnumValue() {
  Release release;
  release.holdAll(args, [](const Value& v) -> const Value& { return v; });
  args.clear();
}

std::string EnumValue::toString() {
  // Values without arguments print their bare constructor name.
  if (args.empty()) return name();
  std::string out = name() + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    // When the form is already full, the text ends in "..." without a closing parenthesis; a
    // failed append returns the text built so far.
    if (formFull()) return out + "...";
    if (i && !appendToForm(out, ",")) return out;
    if (!appendToForm(out, args[i].text())) return out;
  }
  return out + ")";
}

namespace {
EnumInfo& declareEnum(std::string name, std::unique_ptr<EnumInfo>& repeated) {
  // A name already registered is not added again: the builder fills a table it owns itself, and
  // lookups keep finding the first one.
  if (!registry().findEnum(name)) return registry().addEnum(std::move(name));
  repeated = std::make_unique<EnumInfo>(std::move(name));
  return *repeated;
}
}  // namespace

EnumBuilder::EnumBuilder(std::string name) : info_(declareEnum(std::move(name), repeated_)) {}

EnumBuilder& EnumBuilder::constructor(std::string name, int argCount) {
  // A constructor's index is its position, so the order of declaration fixes the indexes that
  // create(int) uses.
  int index = static_cast<int>(info_.constructors_.size());
  info_.constructors_.push_back(EnumInfo::Constructor{std::move(name), argCount, nullptr, nullptr});
  // The one shared value is made at declaration, so convertArgs never applies to it.
  if (argCount == 0) info_.constructors_.back().shared = make<EnumValue>(&info_, index, Function::Args{});
  return *this;
}

// ---------------------------------------------------------- class as a value

Value ClassObject::getField(std::string_view name) { return getStatic(info, name); }
// Writing a field of a class value writes the class's static, and raises for an unknown or
// read-only static.
void ClassObject::setField(std::string_view name, const Value& value) { setStatic(info, name, value); }

// ------------------------------------------------------------------- registry

ClassRegistry& ClassRegistry::instance() {
  // A function-local static, made on first use, so registrations from other files' static
  // initializers can run in any order.
  static ClassRegistry registry;
  return registry;
}

const ClassInfo* ClassRegistry::findClass(std::string_view name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second.get();
}

const EnumInfo* ClassRegistry::findEnum(std::string_view name) const {
  auto it = enums_.find(name);
  return it == enums_.end() ? nullptr : it->second.get();
}

const ClassInfo* ClassRegistry::findByType(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

ClassInfo& ClassRegistry::addClass(std::string name, std::type_index type) {
  // A type already registered under any name also aborts, since byType_ maps each C++ type to one
  // class.
  if (classes_.count(name) || enums_.count(name) || byType_.count(type)) {
    std::fprintf(stderr, "class %s is registered twice\n", name.c_str());
    std::abort();
  }
  // The name is copied into the ClassInfo here, before it is moved into the map key.
  auto info = std::make_unique<ClassInfo>(name, type);
  ClassInfo& ref = *info;
  classes_.emplace(std::move(name), std::move(info));
  // The ClassInfo lives behind a unique_ptr, so the raw pointers in byType_ and classOrder_ stay
  // valid when the map rehashes.
  byType_.emplace(type, &ref);
  classOrder_.push_back(&ref);
  return ref;
}

EnumInfo& ClassRegistry::addEnum(std::string name) {
  // Enums share one namespace with classes: a class name blocks an enum of the same name, and the
  // reverse holds in addClass.
  if (classes_.count(name) || enums_.count(name)) {
    std::fprintf(stderr, "enum %s is registered twice\n", name.c_str());
    std::abort();
  }
  auto info = std::make_unique<EnumInfo>(name);
  EnumInfo& ref = *info;
  enums_.emplace(std::move(name), std::move(info));
  enumOrder_.push_back(&ref);
  return ref;
}

Ref<ClassObject> ClassRegistry::classObject(const ClassInfo* info) {
  // Slots are keyed by table address, so classes and enums share one map; each object is made on
  // first request and never removed.
  auto& slot = classObjects_[info];
  if (!slot) slot = make<ClassObject>(info);
  return std::static_pointer_cast<ClassObject>(slot);
}

Ref<EnumObject> ClassRegistry::enumObject(const EnumInfo* info) {
  auto& slot = classObjects_[info];
  if (!slot) slot = make<EnumObject>(info);
  return std::static_pointer_cast<EnumObject>(slot);
}

// --------------------------------------------------------- by-name operations

Value getField(const Value& target, std::string_view name) {
  // Scalars and null read as null instead of raising.
  if (!target.isObject()) return Value();
  return target.objectValue()->getField(name);
}

void setField(const Value& target, std::string_view name, const Value& value) {
  // Writing to a scalar or to null raises the same message as an unknown field.
  if (!target.isObject()) throwValue(Value("Invalid field:" + std::string(name)));
  target.objectValue()->setField(name, value);
}

void setPlainField(const Value& target, std::string_view name, const Value& value) {
  const ClassInfo* cls = target.isObject() ? target.objectValue()->classInfo() : nullptr;
  const FieldInfo* f = cls ? cls->findField(name) : nullptr;
  // Properties are refused even when they have a setter, and so are stored fields that cannot be
  // written.
  if (!f || !f->stored || !f->set) throwValue(Value("Invalid field:" + std::string(name)));
  f->set(*target.objectValue(), value);
}

const FieldInfo* findFieldHolding(const Value& target, std::string_view name, const Value& value) {
  const ClassInfo* cls = target.isObject() ? target.objectValue()->classInfo() : nullptr;
  const FieldInfo* f = cls ? cls->findField(name) : nullptr;
  // A field without a holds test never qualifies.
  if (!f || !f->stored || !f->set || !f->holds || !f->holds(value)) return nullptr;
  return f;
}

Value callMethod(const Value& target, std::string_view name, const Function::Args& args) {
  if (target.isObject()) {
    Object& object = *target.objectValue();
    const ClassInfo* cls = object.classInfo();
    // Declared methods and generated accessors are tried first; only then is the member read by
    // name, which reaches function-valued fields and the members of dynamic containers.
    if (const MethodInfo* m = cls ? cls->findMethod(name) : nullptr) return m->call(object, args);
    Value member = object.getField(name);
    if (member.isObject()) {
      // Looked at in place: a member called by name is nearly always a plain function.
      const Object& m = *member.objectValue();
      // The typeid comparison skips the dynamic_cast when the member is exactly a Function, while
      // subclasses of Function still go through dynamic_cast.
      const auto* fn = typeid(m) == typeid(Function) ? static_cast<const Function*>(&m) : dynamic_cast<const Function*>(&m);
      if (fn) return fn->call(args);
    }
  }
  // Also reached for non-objects and for members that are not functions.
  throwValue(Value("Invalid call to missing member " + std::string(name)));
}

Value getStatic(const ClassInfo* cls, std::string_view name) {
  const StaticInfo* s = cls ? cls->findStatic(name) : nullptr;
  // An unknown static, or a null class, reads as null.
  return s ? s->get() : Value();
}

void setStatic(const ClassInfo* cls, std::string_view name, const Value& value) {
  const StaticInfo* s = cls ? cls->findStatic(name) : nullptr;
  if (!s || !s->set) throwValue(Value("Invalid field:" + std::string(name)));
  s->set(value);
}

bool isOfType(const Value& v, const ClassInfo* cls) {
  if (!v.isObject() || !cls) return false;
  const ClassInfo* own = v.objectValue()->classInfo();
  // An object of an unregistered type belongs to no registered type.
  return own && own->isSubclassOf(cls);
}

String className(const Value& v) {
  switch (v.kind()) {
    // Null and objects of unregistered types both give the null string, not an empty name.
    case Kind::Null: return String();
    case Kind::Bool: return "Bool";
    case Kind::Int: return "Int";
    case Kind::Float: return "Float";
    case Kind::String: return "String";
    case Kind::Object: {
      const ClassInfo* cls = v.objectValue()->classInfo();
      return cls ? String(cls->name()) : String();
    }
  }
  return String();
}

}  // namespace runtime
