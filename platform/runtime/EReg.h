#pragma once
// EReg: a regular expression of the standard library over PCRE2 (8-bit,
// UTF-8 off: patterns and texts are bytes). The pattern is compiled once,
// when the expression is made.
//
//   auto nonLetters = EReg::create("[^a-zA-Z]+", "g");
//   nonLetters->replace("k8x12L", "");   // "kxL"
//
// Options: "g" replaces every match (else only the first), "i" ignores case.
// A pattern that does not compile raises "Invalid regular expression " +
// pattern + ": " + PCRE2's message.
#include <memory>

#include "runtime/Object.h"
#include "runtime/String.h"

namespace runtime {

class EReg : public Object {
 public:
  static Ref<EReg> create(const String& pattern, const String& options);
  static void registerClass();
  ~EReg() override;

  // True when the expression matches somewhere in `text`.
  bool match(const String& text) const;
  // `text` with the first match (every match with "g") replaced by `by`, taken literally.
  String replace(const String& text, const String& by) const;

 private:
  struct Code;
  std::unique_ptr<Code> code_;
  bool global_ = false;
};

}  // namespace runtime
