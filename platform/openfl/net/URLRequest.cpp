/*
 * Builds URLRequest objects and exposes url to scripts as a read-write field; a request made with
 * no argument holds a default-constructed url.
 */
#include "openfl/net/URLRequest.h"

#include "runtime/ClassBuilder.h"

namespace openfl::net {

runtime::Ref<URLRequest> URLRequest::create(const runtime::String& url) {
  auto request = runtime::make<URLRequest>();
  request->url = url;
  return request;
}

void URLRequest::registerClass() {
  runtime::ClassBuilder<URLRequest>("openfl.net.URLRequest").constructor(&URLRequest::create).field("url", &URLRequest::url);
}

}  // namespace openfl::net
