/*
 * Creates library objects through the runtime's reflection registry by dotted class or enumeration
 * name, raising a runtime value that names the class or enumeration when the registry does not
 * have it. instance() makes an empty object and sets the given fields, and matrix() builds an
 * openfl.geom.Matrix the same way. The array helpers wrap values in runtime arrays, keeping their
 * order.
 */
#include "Objects.h"

#include <string>

#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/Value.h"

namespace demopack {

using runtime::Value;

runtime::Ref<runtime::Object> instance(std::string_view className, Fields fields) {
  const runtime::ClassInfo* cls = runtime::registry().findClass(className);
  if (!cls) runtime::throwValue(Value("No class " + std::string(className)));
  runtime::Ref<runtime::Object> object = cls->createEmpty();
  // Sets the fields in list order, so a name given twice keeps its last value.
  for (const auto& [name, value] : fields) object->setField(name, value);
  return object;
}

Value enumValue(std::string_view enumName, std::string_view name, runtime::Function::Args args) {
  const runtime::EnumInfo* e = runtime::registry().findEnum(enumName);
  if (!e) runtime::throwValue(Value("No enumeration " + std::string(enumName)));
  return Value(e->create(name, std::move(args)));
}

runtime::Ref<runtime::Array> array(std::vector<Value> items) { return runtime::make<runtime::Array>(std::move(items)); }

runtime::Ref<runtime::Array> intArray(const std::vector<std::int32_t>& items) {
  // Converts each integer to a Value one element at a time, keeping the order.
  return array(std::vector<Value>(items.begin(), items.end()));
}

runtime::Ref<runtime::Array> floatArray(const std::vector<double>& items) {
  return array(std::vector<Value>(items.begin(), items.end()));
}

Value matrix(double a, double b, double c, double d, double tx, double ty) {
  return Value(instance("openfl.geom.Matrix", {{"a", a}, {"b", b}, {"c", c}, {"d", d}, {"tx", tx}, {"ty", ty}}));
}

}  // namespace demopack
