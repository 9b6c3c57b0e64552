#pragma once
// lime.app.Promise: the settling side of a future.
//
//   auto p = runtime::make<Promise<Ref<AssetLibrary>>>();
//   p->progress(10, 100);
//   p->complete(library);        // or p->error(Value("..."))
//   return p->future;
//
// A promise owns one future, made with it. `complete` is ignored once the
// future has failed and `error` once it has completed (and both once it has
// settled either way); `progress` reaches the listeners only while the future
// is pending. `completeWith` makes the promise follow another future: its
// completion, its error and its progress reports.
#include "lime/app/Future.h"

namespace lime::app {

template <class T>
class Promise : public runtime::Object {
 public:
  Promise() : future(runtime::make<Future<T>>()) {}

  bool isComplete() const { return future->isComplete(); }
  bool isError() const { return future->isError(); }

  void complete(const T& value) { future->settleComplete(runtime::Convert<T>::to(value)); }
  void error(const runtime::Value& error) { future->settleError(error); }
  void progress(std::int32_t loaded, std::int32_t total) { future->reportProgress(loaded, total); }
  // A null future is ignored.
  void completeWith(const runtime::Ref<Future<T>>& other) {
    if (other) future->follow(*other, true);
  }

  const runtime::Ref<Future<T>> future;
};

}  // namespace lime::app
