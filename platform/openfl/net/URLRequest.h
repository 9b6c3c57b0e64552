#pragma once
// openfl.net.URLRequest: what a URLLoader reads (a local path here).
#include "runtime/Runtime.h"

namespace openfl::net {

class URLRequest : public runtime::Object {
 public:
  static runtime::Ref<URLRequest> create(const runtime::String& url = {});
  static void registerClass();

  runtime::String url;
};

}  // namespace openfl::net
