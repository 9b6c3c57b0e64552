#include "serialization/ValuePrinter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "lime/utils/Bytes.h"
#include "runtime/Reflection.h"

namespace serialization {

using runtime::Object;
using runtime::Value;

namespace {

template <class T>
const T* as(const Object& o) {
  return typeid(o) == typeid(T) ? static_cast<const T*>(&o) : nullptr;
}

// Forms:
//   null true false -12 1500.0 nan inf -inf "text"
//   [a, b]   {name: value}   full.class.Name{field: value}   full.enum.Name.Ctor(a, b)
//   StringMap{"k": v}   IntMap{1: v}   ObjectMap{k: v}   List[a, b]
//   Date(<ms since 1970 UTC>)   Bytes(<hex>)   Class(full.Name)   Enum(full.Name)
// An anonymous object's key is written bare when it is made of ASCII letters,
// digits and underscores only, and quoted like a string otherwise.
// A container met again while it is being printed is <cycle>; a container
// shared outside a cycle is printed again in full.
class Printer {
 public:
  struct Overflow {};

  Printer(std::string& out, std::size_t limit) : out_(out), limit_(limit) {}

  void value(const Value& v) {
    switch (v.kind()) {
      case runtime::Kind::Null: put("null"); return;
      case runtime::Kind::Bool: put(v.boolValue() ? "true" : "false"); return;
      case runtime::Kind::Int: put(std::to_string(v.intValue())); return;
      case runtime::Kind::Float: put(ValuePrinter::floatText(v.floatValue())); return;
      case runtime::Kind::String: put(ValuePrinter::quote(v.stringValue().view())); return;
      case runtime::Kind::Object: object(*v.objectValue()); return;
    }
  }

 private:
  // Deeper than any value the reader makes: a graph built in memory as a
  // longer chain is cut here rather than running out of stack.
  static constexpr std::size_t kMaxDepth = 1024;

  // Shared containers are printed again each time, so a small value can have
  // a huge form: stop once it passes the limit.
  void put(std::string_view text) {
    out_.append(text);
    if (out_.size() > limit_) throw Overflow{};
  }

  template <class Range, class Item>
  void items(const char* open, const Range& range, Item item, const char* close) {
    put(open);
    bool first = true;
    for (const auto& x : range) {
      if (!first) put(", ");
      first = false;
      item(x);
    }
    put(close);
  }

  void key(std::string_view name) {
    bool bare = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    put(bare ? std::string(name) : ValuePrinter::quote(name));
    put(": ");
  }

  void object(Object& o) {
    if (std::find(printing_.begin(), printing_.end(), &o) != printing_.end()) {
      put("<cycle>");
      return;
    }
    if (printing_.size() >= kMaxDepth) {
      put("...");
      return;
    }
    printing_.push_back(&o);
    content(o);
    printing_.pop_back();
  }

  void content(Object& o) {
    auto plain = [this](const Value& v) { value(v); };
    if (auto* a = as<runtime::Array>(o)) {
      items("[", a->items, plain, "]");
    } else if (auto* ia = as<runtime::IntArray>(o)) {
      items("[", ia->items, [this](std::int32_t i) { put(std::to_string(i)); }, "]");
    } else if (auto* fa = as<runtime::FloatArray>(o)) {
      items("[", fa->items, [this](double f) { put(ValuePrinter::floatText(f)); }, "]");
    } else if (auto* anon = as<runtime::Anon>(o)) {
      items("{", anon->fields(), [this](const auto& f) { key(f.first); value(f.second); }, "}");
    } else if (auto* sm = as<runtime::StringMap>(o)) {
      items("StringMap{", sm->entries, [this](const auto& e) { put(ValuePrinter::quote(e.first)); put(": "); value(e.second); }, "}");
    } else if (auto* im = as<runtime::IntMap>(o)) {
      items("IntMap{", im->entries, [this](const auto& e) { put(std::to_string(e.first)); put(": "); value(e.second); }, "}");
    } else if (auto* om = as<runtime::ObjectMap>(o)) {
      items("ObjectMap{", om->entries, [this](const auto& e) { value(e.first); put(": "); value(e.second); }, "}");
    } else if (auto* list = as<runtime::List>(o)) {
      items("List[", list->items, plain, "]");
    } else if (auto* date = as<runtime::Date>(o)) {
      double ms = date->millis;
      put("Date(");
      if (std::isfinite(ms) && ms == std::trunc(ms) && std::fabs(ms) < 1e18) {
        put(std::to_string(static_cast<long long>(ms)));
      } else {
        put(ValuePrinter::floatText(ms));
      }
      put(")");
    } else if (auto* bytes = as<lime::utils::Bytes>(o)) {
      static const char hex[] = "0123456789abcdef";
      std::string text = "Bytes(";
      for (std::uint8_t b : bytes->data) {
        text += hex[b >> 4];
        text += hex[b & 15];
      }
      put(text + ")");
    } else if (auto* cls = as<runtime::ClassObject>(o)) {
      put("Class(" + cls->info->name() + ")");
    } else if (auto* e = as<runtime::EnumObject>(o)) {
      put("Enum(" + e->info->name() + ")");
    } else if (auto* ev = as<runtime::EnumValue>(o)) {
      put(ev->enumInfo->name() + "." + ev->name());
      if (!ev->args.empty()) items("(", ev->args, plain, ")");
    } else if (as<runtime::Function>(o)) {
      put("<function>");
    } else if (const runtime::ClassInfo* info = o.classInfo()) {
      put(info->name());
      items("{", info->allFields(), [&](const runtime::FieldInfo* f) { put(f->name); put(": "); value(f->get(o)); }, "}");
    } else {
      put(o.toString());
    }
  }

  std::string& out_;
  std::size_t limit_;
  std::vector<const Object*> printing_;
};

}  // namespace

std::string ValuePrinter::floatText(double f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  std::string text(buf, r.ptr);
  if (text.find_first_of(".eEabcdefghijklmnopqrstuvwxyz") == std::string::npos) text += ".0";
  return text;
}

std::string ValuePrinter::quote(std::string_view s) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

void ValuePrinter::print(std::ostream& out, const Value& value) { out << toString(value); }

std::string ValuePrinter::toString(const Value& value) {
  std::string out;
  Printer(out, std::string::npos).value(value);
  return out;
}

std::optional<std::string> ValuePrinter::toString(const Value& value, std::size_t maxBytes) {
  std::string out;
  try {
    Printer(out, maxBytes).value(value);
  } catch (const Printer::Overflow&) {
    return std::nullopt;
  }
  return out;
}

}  // namespace serialization
