#pragma once
// Objects of the symbol library made by their registered dotted names, the
// way the library's reader makes them back: blank instances filled field by
// field, and enumeration values by constructor name. The pack depends on the
// format's names only, never on the classes' C++ declarations.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Value.h"


namespace demopack {

using Fields = std::initializer_list<std::pair<std::string_view, runtime::Value>>;

// A blank instance of the class registered under `className`, with `fields`
// set by name. Raises when the class or a field is unknown.
runtime::Ref<runtime::Object> instance(std::string_view className, Fields fields = {});

// The value of constructor `name` of the enumeration `enumName`.
runtime::Value enumValue(std::string_view enumName, std::string_view name, runtime::Function::Args args = {});

runtime::Ref<runtime::Array> array(std::vector<runtime::Value> items = {});
runtime::Ref<runtime::Array> intArray(const std::vector<std::int32_t>& items);
runtime::Ref<runtime::Array> floatArray(const std::vector<double>& items);

// An openfl.geom.Matrix.
runtime::Value matrix(double a, double b, double c, double d, double tx, double ty);
inline runtime::Value translation(double tx, double ty) { return matrix(1, 0, 0, 1, tx, ty); }

}  // namespace demopack
