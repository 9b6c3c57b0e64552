#include "runtime/Serializer.h"

#include <cstdio>

namespace runtime {

namespace {

std::string urlEncode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

void write(std::string& out, const Value& v) {
  switch (v.kind()) {
    case Kind::Null: out += 'n'; return;
    case Kind::Bool: out += v.boolValue() ? 't' : 'f'; return;
    case Kind::Int:
      if (v.intValue() == 0) out += 'z';
      else out += "i" + std::to_string(v.intValue());
      return;
    case Kind::Float: out += "d" + floatToString(v.floatValue()); return;
    case Kind::String: {
      std::string e = urlEncode(v.stringValue().str());
      out += "y" + std::to_string(e.size()) + ":" + e;
      return;
    }
    case Kind::Object: break;
  }
  if (auto a = v.as<Array>()) {
    out += 'a';
    for (const Value& item : a->items) write(out, item);
    out += 'h';
  } else if (auto o = v.as<Anon>()) {
    out += 'o';
    for (const auto& [name, value] : o->fields()) {
      write(out, Value(name));
      write(out, value);
    }
    out += 'g';
  } else {
    out += 'n';
  }
}

}  // namespace

std::string Serializer::run(const Value& value) {
  std::string out;
  write(out, value);
  return out;
}

}  // namespace runtime
