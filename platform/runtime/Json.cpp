/*
 * Converts between JSON text and runtime values through nlohmann's ordered_json. parse reads the
 * text into a document while a callback tracks nesting depth, then toValue walks the document into
 * Anon, Array and scalar values. stringify walks a value with toJson into a document and dumps it.
 * Both directions stop at kMaxDepth, and toJson keeps the path of objects being written so that a
 * cycle ends in null instead of recursing forever.
 */
#include "runtime/Json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Reflection.h"

namespace runtime {

namespace {

using Doc = nlohmann::ordered_json;

// Deeper documents are refused rather than risk the stack.
constexpr int kMaxDepth = 512;

Value toValue(const Doc& j) {
  switch (j.type()) {
    case Doc::value_t::null: return Value();
    case Doc::value_t::boolean: return Value(j.get<bool>());
    case Doc::value_t::number_integer: {
      auto i = j.get<std::int64_t>();
      // Integers in the signed 32-bit range become Int; 3000000000, for example, becomes Float
      // 3e9, and magnitudes beyond 2^53 may round when turned into double.
      if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max()) {
        return Value(static_cast<std::int32_t>(i));
      }
      return Value(static_cast<double>(i));
    }
    case Doc::value_t::number_unsigned: {
      auto u = j.get<std::uint64_t>();
      // nlohmann keeps only non-negative integers as unsigned, so the upper bound is the only
      // check needed.
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        return Value(static_cast<std::int32_t>(u));
      }
      return Value(static_cast<double>(u));
    }
    case Doc::value_t::number_float: return Value(j.get<double>());
    case Doc::value_t::string: return Value(j.get<std::string>());
    case Doc::value_t::array: {
      auto array = make<Array>();
      array->items.reserve(j.size());
      for (const Doc& item : j) array->push(toValue(item));
      return Value(array);
    }
    case Doc::value_t::object: {
      auto anon = make<Anon>();
      // ordered_json keeps keys in text order, so the fields are set in that order.
      for (const auto& [key, item] : j.items()) anon->setField(key, toValue(item));
      return Value(anon);
    }
    default: return Value();
  }
}

// Objects met again on the current path (cycles) and non-finite numbers are
// written as null.
Doc toJson(const Value& v, std::vector<const Object*>& path) {
  switch (v.kind()) {
    case Kind::Null: return nullptr;
    case Kind::Bool: return v.boolValue();
    case Kind::Int: return v.intValue();
    case Kind::Float: {
      double f = v.floatValue();
      if (!std::isfinite(f)) return nullptr;
      return f;
    }
    case Kind::String: return v.stringValue().str();
    case Kind::Object: break;
  }
  Object* object = v.objectValue().get();
  // An object already on the path is a cycle and writes null; the depth cap does the same for
  // acyclic graphs nested too deeply.
  if (std::find(path.begin(), path.end(), object) != path.end() || path.size() >= kMaxDepth) return nullptr;
  path.push_back(object);
  Doc out;
  if (auto array = v.as<Array>()) {
    out = Doc::array();
    for (const Value& item : array->items) out.push_back(toJson(item, path));
  } else if (auto ints = v.as<IntArray>()) {
    out = Doc::array();
    for (auto item : ints->items) out.push_back(item);
  } else if (auto floats = v.as<FloatArray>()) {
    out = Doc::array();
    // Each float goes back through toJson, so NaN and the infinities become null just as a Float
    // value does.
    for (double item : floats->items) out.push_back(toJson(Value(item), path));
  } else if (auto map = v.as<StringMap>()) {
    out = Doc::object();
    for (const auto& [key, item] : map->entries) out[key] = toJson(item, path);
  } else if (auto fn = v.as<Function>()) {
    // Functions write as null, and function-valued fields are skipped below, so no code ends up in
    // the text.
    out = nullptr;
  } else {
    out = Doc::object();
    for (const std::string& name : object->fieldNames()) {
      Value field = object->getField(name);
      if (field.as<Function>()) continue;
      out[name] = toJson(field, path);
    }
  }
  // Popped on the way out, the path holds only the current ancestors, so one object reached
  // through two siblings is written both times.
  path.pop_back();
  return out;
}

}  // namespace

Value Json::parse(const String& text) {
  if (text.isNull()) throwValue(Value("Invalid JSON: no text"));
  int depth = 0;
  bool tooDeep = false;
  // The callback only watches the nesting depth; every element is kept.
  auto watch = [&](int d, nlohmann::json::parse_event_t event, Doc&) {
    // d is the parser's depth at the start of an array or object; once past kMaxDepth the callback
    // returns false, which makes the parser discard that element, and parsing carries on.
    if (event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) {
      depth = d;
      if (depth > kMaxDepth) tooDeep = true;
    }
    return !tooDeep;
  };
  Doc j;
  try {
    // Syntax errors arrive as nlohmann exceptions and are rethrown as runtime errors carrying the
    // library's message.
    j = Doc::parse(text.view(), watch);
  } catch (const nlohmann::json::exception& e) {
    throwValue(Value(std::string("Invalid JSON: ") + e.what()));
  }
  // A discarded element does not make the parser throw, so too deep a document is reported here,
  // after parsing.
  if (tooDeep) throwValue(Value("Invalid JSON: nested too deep"));
  return toValue(j);
}

String Json::stringify(const Value& value) {
  std::vector<const Object*> path;
  // An indent of -1 gives compact text, and the replace handler writes invalid UTF-8 bytes as
  // U+FFFD instead of throwing.
  return String(toJson(value, path).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace runtime
