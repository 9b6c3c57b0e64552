/*
 * Reads a request's URL as text through the lime HTTP request layer and reports the outcome as
 * events on the loader. load() starts a lime request and looks at its future: a future that is
 * already settled is answered through the main queue, and a pending one through its callbacks.
 * Both paths end in finished(), which fills data and the byte counts and then dispatches
 * "complete", or in failed(), which dispatches "ioError". The fields and the load method are
 * exposed to scripts by registerClass.
 */
#include "openfl/net/URLLoader.h"

#include <algorithm>
#include <cstdint>

#include "lime/net/HTTPRequest.h"
#include "lime/system/MainQueue.h"
#include "openfl/events/ErrorEvent.h"
#include "openfl/net/URLRequest.h"
#include "runtime/ClassBuilder.h"

namespace openfl::net {

using runtime::Ref;
using runtime::String;
using runtime::Value;

// Without a request the loader is returned idle, and load() can be called later.
Ref<URLLoader> URLLoader::create(const Ref<URLRequest>& request) {
  auto loader = runtime::make<URLLoader>();
  if (request) loader->load(request);
  return loader;
}

// The read is a text request of the lime layer. A refusal settles its future
// at once; that answer still waits for the main queue, so that listeners added
// after load() hear it.
void URLLoader::load(const Ref<URLRequest>& request) {
  // A null request is not rejected here: an empty URL is passed on to the lime layer.
  String url = request ? request->url : String();
  auto future = lime::net::HTTPRequest::create(url)->load(url);
  // The callbacks capture this strong reference, which keeps the loader alive until the read
  // settles.
  auto self = this->self<URLLoader>();
  if (!future->isPending()) {
    lime::system::MainQueue::shared().post([self, future] {
      if (future->isComplete()) {
        self->finished(future->value());
      } else {
        self->failed(future->error());
      }
    });
    return;
  }
  future->onComplete([self](const String& text) { self->finished(text); });
  future->onError([self](const Value& error) { self->failed(error); });
}

void URLLoader::finished(const String& text) {
  data = Value(text);
  // Both counts are the text's size in bytes, capped at INT32_MAX so the cast cannot wrap; e.g. a
  // 5-byte text sets both to 5.
  bytesLoaded = bytesTotal = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  dispatchEvent(events::Event::create(events::Event::COMPLETE));
}

void URLLoader::failed(const Value& error) {
  // The event text is the error value turned into a string; no field of the loader changes on
  // failure.
  dispatchEvent(events::IOErrorEvent::create(events::IOErrorEvent::IO_ERROR, false, false, error.toString()));
}

void URLLoader::registerClass() {
  runtime::ClassBuilder<URLLoader>("openfl.net.URLLoader")
      .base<events::EventDispatcher>()
      .constructor(&URLLoader::create)
      .field("data", &URLLoader::data)
      .field("dataFormat", &URLLoader::dataFormat)
      .field("bytesLoaded", &URLLoader::bytesLoaded)
      .field("bytesTotal", &URLLoader::bytesTotal)
      .method("load", &URLLoader::load);
}

}  // namespace openfl::net
