#pragma once
// A byte string that may be null. Null and empty are different values; copies
// share one immutable buffer, so strings pass through values and caches cheaply.
#include <compare>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace runtime {

class String {
 public:
  String() = default;  // null
  String(const char* text) : data_(text ? std::make_shared<const std::string>(text) : nullptr) {}
  String(std::string text) : data_(std::make_shared<const std::string>(std::move(text))) {}
  String(std::string_view text) : data_(std::make_shared<const std::string>(text)) {}
  String(std::nullptr_t) {}

  bool isNull() const { return data_ == nullptr; }
  // The bytes; the empty string for null.
  const std::string& str() const { return data_ ? *data_ : emptyString(); }
  std::string_view view() const { return str(); }
  const char* c_str() const { return str().c_str(); }
  std::size_t size() const { return str().size(); }
  bool empty() const { return str().empty(); }
  // Null prints as "null", as in every message of the system.
  std::string text() const { return data_ ? *data_ : std::string("null"); }

  bool startsWith(std::string_view prefix) const { return view().starts_with(prefix); }
  // Index of the first occurrence of `needle`, or -1.
  int indexOf(std::string_view needle, std::size_t from = 0) const;
  String substr(std::size_t from, std::size_t count = std::string::npos) const;

  friend bool operator==(const String& a, const String& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a.data_ == b.data_ || *a.data_ == *b.data_;
  }
  friend bool operator==(const String& a, std::string_view b) { return !a.isNull() && a.view() == b; }
  friend bool operator==(const String& a, const char* b) { return !a.isNull() && a.view() == b; }
  friend std::strong_ordering operator<=>(const String& a, const String& b) { return a.str() <=> b.str(); }

 private:
  static const std::string& emptyString();
  std::shared_ptr<const std::string> data_;
};

// Concatenation as the system's messages build them: a null side reads "null".
String operator+(const String& a, const String& b);
String operator+(const String& a, std::string_view b);
String operator+(std::string_view a, const String& b);
inline String operator+(const String& a, const char* b) { return a + std::string_view(b); }
inline String operator+(const char* a, const String& b) { return std::string_view(a) + b; }

}  // namespace runtime

template <>
struct std::hash<runtime::String> {
  std::size_t operator()(const runtime::String& s) const noexcept { return std::hash<std::string>{}(s.str()); }
};
