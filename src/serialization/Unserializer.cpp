#include "serialization/Unserializer.h"

#include <cstdlib>

namespace serialization {

using runtime::Value;

namespace {

struct Reader {
  const std::string& s;
  std::size_t pos = 0;
  int depth = 0;

  [[noreturn]] void fail() {
    runtime::throwValue(Value("Invalid char " + std::string(pos < s.size() ? s.substr(pos, 1) : "EOF") +
                              " at position " + std::to_string(pos)));
  }
  long number() {
    std::size_t start = pos;
    if (pos < s.size() && s[pos] == '-') ++pos;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) ++pos;
    if (start == pos) fail();
    return std::strtol(s.substr(start, pos - start).c_str(), nullptr, 10);
  }
  std::string decode(const std::string& e) {
    std::string out;
    for (std::size_t i = 0; i < e.size(); ++i) {
      if (e[i] == '%' && i + 2 < e.size() + 0 && i + 2 <= e.size() - 1) {
        out += static_cast<char>(std::strtol(e.substr(i + 1, 2).c_str(), nullptr, 16));
        i += 2;
      } else {
        out += e[i];
      }
    }
    return out;
  }
  Value read() {
    if (pos >= s.size()) fail();
    if (++depth > 200) fail();
    struct Leave {
      int& d;
      ~Leave() { --d; }
    } leave{depth};
    char c = s[pos++];
    switch (c) {
      case 'n': return Value();
      case 't': return Value(true);
      case 'f': return Value(false);
      case 'z': return Value(0);
      case 'i': return Value(static_cast<std::int32_t>(number()));
      case 'd': {
        std::size_t start = pos;
        while (pos < s.size() && std::string("0123456789.-+eE").find(s[pos]) != std::string::npos) ++pos;
        return Value(std::strtod(s.substr(start, pos - start).c_str(), nullptr));
      }
      case 'y': {
        long len = number();
        if (pos >= s.size() || s[pos] != ':' || len < 0 || pos + 1 + static_cast<std::size_t>(len) > s.size()) fail();
        ++pos;
        std::string e = s.substr(pos, static_cast<std::size_t>(len));
        pos += static_cast<std::size_t>(len);
        return Value(decode(e));
      }
      case 'a': {
        auto a = runtime::make<runtime::Array>();
        while (pos < s.size() && s[pos] != 'h') a->push(read());
        if (pos >= s.size()) fail();
        ++pos;
        return Value(a);
      }
      case 'o': {
        auto o = runtime::make<runtime::Anon>();
        while (pos < s.size() && s[pos] != 'g') {
          Value name = read();
          if (!name.isString()) fail();
          o->setField(name.stringValue().view(), read());
        }
        if (pos >= s.size()) fail();
        ++pos;
        return Value(o);
      }
      default: --pos; fail();
    }
  }
};

}  // namespace

Value Unserializer::run(const runtime::String& text) {
  Reader r{text.str()};
  return r.read();
}

}  // namespace serialization
