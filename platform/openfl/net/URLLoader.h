#pragma once
// openfl.net.URLLoader: reads the whole file a request names, as text, on a
// worker thread. Only local paths are read (a "file:" URL names one); a URL of
// any other scheme is refused and never fetched.
//
// Events, always on the main thread and never inside load(): "complete" once
// `data` holds the text, or "ioError" (an IOErrorEvent whose text says why)
// when the file cannot be read or the URL is refused. The loader stays alive
// until its read has finished.
#include <cstdint>

#include "openfl/events/EventDispatcher.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace openfl::net {

class URLRequest;

class URLLoader : public events::EventDispatcher {
 public:
  // A loader; with a request it starts loading it at once.
  static runtime::Ref<URLLoader> create(const runtime::Ref<URLRequest>& request = nullptr);
  static void registerClass();

  void load(const runtime::Ref<URLRequest>& request);

  runtime::Value data;
  runtime::String dataFormat = "text";
  std::int32_t bytesLoaded = 0;
  std::int32_t bytesTotal = 0;

 private:
  void finished(const runtime::String& text);
  void failed(const runtime::Value& error);
};

}  // namespace openfl::net
