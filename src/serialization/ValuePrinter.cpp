#include "serialization/ValuePrinter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <typeinfo>
#include <vector>

#include "lime/utils/Bytes.h"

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
// A container met again while it is being printed is <cycle>; a container
// shared outside a cycle is printed again in full.
class Printer {
 public:
  explicit Printer(std::ostream& out) : out_(out) {}

  void value(const Value& v) {
    switch (v.kind()) {
      case runtime::Kind::Null: out_ << "null"; return;
      case runtime::Kind::Bool: out_ << (v.boolValue() ? "true" : "false"); return;
      case runtime::Kind::Int: out_ << v.intValue(); return;
      case runtime::Kind::Float: out_ << ValuePrinter::floatText(v.floatValue()); return;
      case runtime::Kind::String: out_ << ValuePrinter::quote(v.stringValue().view()); return;
      case runtime::Kind::Object: object(*v.objectValue()); return;
    }
  }

 private:
  // A depth beyond any readable text: a graph built in memory as a very long
  // chain is cut here rather than running out of stack.
  static constexpr std::size_t kMaxDepth = 20000;

  template <class Range, class Item>
  void items(const char* open, const Range& range, Item item, const char* close) {
    out_ << open;
    bool first = true;
    for (const auto& x : range) {
      if (!first) out_ << ", ";
      first = false;
      item(x);
    }
    out_ << close;
  }

  void object(Object& o) {
    if (std::find(printing_.begin(), printing_.end(), &o) != printing_.end()) {
      out_ << "<cycle>";
      return;
    }
    if (printing_.size() >= kMaxDepth) {
      out_ << "...";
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
      items("[", ia->items, [this](std::int32_t i) { out_ << i; }, "]");
    } else if (auto* fa = as<runtime::FloatArray>(o)) {
      items("[", fa->items, [this](double f) { out_ << ValuePrinter::floatText(f); }, "]");
    } else if (auto* anon = as<runtime::Anon>(o)) {
      items("{", anon->fields(), [this](const auto& f) { out_ << f.first << ": "; value(f.second); }, "}");
    } else if (auto* sm = as<runtime::StringMap>(o)) {
      items("StringMap{", sm->entries, [this](const auto& e) { out_ << ValuePrinter::quote(e.first) << ": "; value(e.second); }, "}");
    } else if (auto* im = as<runtime::IntMap>(o)) {
      items("IntMap{", im->entries, [this](const auto& e) { out_ << e.first << ": "; value(e.second); }, "}");
    } else if (auto* om = as<runtime::ObjectMap>(o)) {
      items("ObjectMap{", om->entries, [this](const auto& e) { value(e.first); out_ << ": "; value(e.second); }, "}");
    } else if (auto* list = as<runtime::List>(o)) {
      items("List[", list->items, plain, "]");
    } else if (auto* date = as<runtime::Date>(o)) {
      double ms = date->millis;
      out_ << "Date(";
      if (std::isfinite(ms) && ms == std::trunc(ms) && std::fabs(ms) < 1e18) {
        out_ << static_cast<long long>(ms);
      } else {
        out_ << ValuePrinter::floatText(ms);
      }
      out_ << ")";
    } else if (auto* bytes = as<lime::utils::Bytes>(o)) {
      static const char hex[] = "0123456789abcdef";
      out_ << "Bytes(";
      for (std::uint8_t b : bytes->data) out_ << hex[b >> 4] << hex[b & 15];
      out_ << ")";
    } else if (auto* cls = as<runtime::ClassObject>(o)) {
      out_ << "Class(" << cls->info->name() << ")";
    } else if (auto* e = as<runtime::EnumObject>(o)) {
      out_ << "Enum(" << e->info->name() << ")";
    } else if (auto* ev = as<runtime::EnumValue>(o)) {
      out_ << ev->enumInfo->name() << "." << ev->name();
      if (!ev->args.empty()) items("(", ev->args, plain, ")");
    } else if (as<runtime::Function>(o)) {
      out_ << "<function>";
    } else if (const runtime::ClassInfo* info = o.classInfo()) {
      out_ << info->name();
      items("{", info->allFields(), [&](const runtime::FieldInfo* f) { out_ << f->name << ": "; value(f->get(o)); }, "}");
    } else {
      out_ << o.toString();
    }
  }

  std::ostream& out_;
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

void ValuePrinter::print(std::ostream& out, const Value& value) { Printer(out).value(value); }

std::string ValuePrinter::toString(const Value& value) {
  std::ostringstream out;
  print(out, value);
  return out.str();
}

}  // namespace serialization
