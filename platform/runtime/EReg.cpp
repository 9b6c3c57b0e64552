/*
 * Wraps a PCRE2 compiled pattern as the runtime's EReg class. create compiles the pattern with the
 * 'i' and 'g' options. match reports whether the text holds any match, and replace substitutes
 * literally, once or, with 'g', for every match. The compiled code lives in Code behind code_, so
 * an EReg without it matches nothing and leaves text unchanged.
 */
#include "runtime/EReg.h"

#include "runtime/ClassBuilder.h"

// Selects PCRE2's 8-bit functions; it must be defined before pcre2.h is included.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "runtime/CHandle.h"
#include "runtime/Error.h"
#include "runtime/Reflection.h"

namespace runtime {

namespace {
using MatchData = CHandle<pcre2_match_data, pcre2_match_data_free>;
}  // namespace

struct EReg::Code {
  CHandle<pcre2_code, pcre2_code_free> compiled;
};

EReg::~EReg() = default;

Ref<EReg> EReg::create(const String& pattern, const String& options) {
  std::uint32_t flags = 0;
  bool global = false;
  // Only 'g' and 'i' have an effect; any other option character is ignored.
  for (char o : options.view()) {
    if (o == 'g') global = true;
    if (o == 'i') flags |= PCRE2_CASELESS;
  }
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(), flags, &error,
                                       &offset, nullptr);
  if (!compiled) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    // Compile failures raise a runtime error naming the pattern and PCRE2's message.
    throwValue(Value("Invalid regular expression " + pattern.str() + ": " + reinterpret_cast<const char*>(message)));
  }
  auto e = make<EReg>();
  e->code_ = std::make_unique<Code>();
  e->code_->compiled.reset(compiled);
  e->global_ = global;
  return e;
}

// An expression made blank (without its constructor) matches nothing.
bool EReg::match(const String& text) const {
  if (!code_) return false;
  MatchData data(pcre2_match_data_create_from_pattern(code_->compiled.get(), nullptr));
  int rc = pcre2_match(code_->compiled.get(), reinterpret_cast<PCRE2_SPTR>(text.c_str()), text.size(), 0, 0,
                       data.get(), nullptr);
  // PCRE2 reports a failed match, like any error, as a negative code.
  return rc >= 0;
}

String EReg::replace(const String& text, const String& by) const {
  if (!code_) return text;
  // LITERAL inserts the replacement exactly as given, with no group references. OVERFLOW_LENGTH
  // makes a too-small buffer report the length it needs in size.
  std::uint32_t flags = PCRE2_SUBSTITUTE_LITERAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
  if (global_) flags |= PCRE2_SUBSTITUTE_GLOBAL;
  std::string out(text.size() + by.size() + 16, '\0');
  // The first try uses a guess; if it is too small, the second uses the length PCRE2 asked for.
  // Any other failure returns the text unchanged.
  for (int attempt = 0; attempt < 2; ++attempt) {
    PCRE2_SIZE size = out.size();
    int rc = pcre2_substitute(code_->compiled.get(), reinterpret_cast<PCRE2_SPTR>(text.c_str()), text.size(), 0,
                              flags, nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(by.c_str()), by.size(),
                              reinterpret_cast<PCRE2_UCHAR*>(out.data()), &size);
    if (rc >= 0) {
      out.resize(size);
      return String(std::move(out));
    }
    if (rc != PCRE2_ERROR_NOMEMORY) break;
    out.assign(size, '\0');  // the length it needs
  }
  return text;
}

void EReg::registerClass() {
  ClassBuilder<EReg>("EReg")
      .constructor(&EReg::create)
      .method("match", &EReg::match)
      .method("replace", &EReg::replace);
}

}  // namespace runtime
