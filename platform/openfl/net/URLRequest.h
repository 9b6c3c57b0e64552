#pragma once

#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
// openfl.net.URLRequest: what a URLLoader reads (a local path here).

namespace openfl::net {

class URLRequest : public runtime::Object {
 public:
  static runtime::Ref<URLRequest> create(const runtime::String& url = {});
  static void registerClass();

  runtime::String url;
};

}  // namespace openfl::net
