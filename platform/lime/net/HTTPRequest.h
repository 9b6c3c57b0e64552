#pragma once
// A text request: the whole content of a local file as a String, read on a
// worker thread. Only local paths are served (a "file://" prefix is allowed).
#include "lime/app/Future.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

namespace lime::net {

class HTTPRequest : public runtime::Object {
 public:
  static void registerClass();
  static runtime::Ref<HTTPRequest> create(const runtime::String& uri);

  // Reads `uri` (this request's own uri when null). The future settles on the
  // main thread in a later MainQueue drain: with the text (an empty file gives
  // the empty string), or failed with "Cannot read file \"" + path + "\": " +
  // the reason, or "Cannot load \"" + uri + "\": only local files can be read"
  // for another scheme.
  runtime::Ref<app::Future<runtime::String>> load(const runtime::String& uri);

  runtime::String uri;
};

}  // namespace lime::net
