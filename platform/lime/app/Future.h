#pragma once
// lime.app.Future: a value that arrives later, or an error value instead.
//
//   auto f = Future<Ref<Bytes>>::create([path] { return Bytes::fromFile(path); }, true);
//   f->onComplete([](const Ref<Bytes>& b) { ... })->onError([](const Value& e) { ... });
//   auto g = f->then([](const Ref<Bytes>& b) { return Future<String>::withValue(b->toString()); });
//
// A future is pending, complete with a value, or failed with an error value
// (a runtime::Value), and settles at most once. Futures are objects: always
// held through a Ref (runtime::make<Future<T>>() makes a pending one). The
// value is kept as a dynamic value, so a Future<T> of any T is also a
// Future<runtime::Value> ("a future of any value") by plain upcast, and
// Future<T>::of gives a typed future back. T is anything runtime::Convert
// handles: Ref of an object, runtime::String, runtime::Value, bool, Int, Float.
// Promises (lime/app/Promise.h) settle the futures they own.
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "lime/system/MainQueue.h"
#include "lime/system/ThreadPool.h"
#include "runtime/Convert.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Value.h"

namespace lime::app {

template <class T>
class Future;
template <class T>
class Promise;

namespace detail {
// The error value of a caught exception: a runtime::Error gives its value,
// any other std::exception its what() text.
runtime::Value errorValue(std::exception_ptr error);

template <class R>
struct FutureResult {
  static_assert(sizeof(R) == 0, "a next step of then() must return a Ref<Future<U>>");
};
template <class U>
struct FutureResult<runtime::Ref<Future<U>>> {
  using type = U;
};
}  // namespace detail

// The state every future shares, with the value kept dynamically. The rules of
// settlement live beside the definitions, in Future.cpp.
class FutureState : public runtime::Object {
 public:
  bool isPending() const { return state_ == State::Pending; }
  bool isComplete() const { return state_ == State::Complete; }
  bool isError() const { return state_ == State::Error; }
  // The error value of a failed future; null otherwise.
  const runtime::Value& error() const { return error_; }
  // The value of a complete future as a dynamic value; null otherwise.
  // A value held weakly (see holdValueWeakly) reads null once its object is gone.
  runtime::Value anyValue() const {
    return weakValue_ ? runtime::Value(weakObject_.lock()) : value_;
  }
  // Once complete, holds an object value weakly: for a future whose value owns
  // it, as a library's load completes with the library that holds its promise.
  // Listeners of the completion still receive the value itself.
  void holdValueWeakly() { holdWeakly_ = true; }

 private:
  template <class>
  friend class Future;
  template <class>
  friend class Promise;

  enum class State { Pending, Complete, Error };
  using ValueListener = std::function<void(const runtime::Value&)>;
  using ProgressListener = std::function<void(std::int32_t, std::int32_t)>;

  void addComplete(ValueListener listener);
  void addError(ValueListener listener);
  void addProgress(ProgressListener listener);
  void settleComplete(runtime::Value value);
  void settleError(runtime::Value error);
  void reportProgress(std::int32_t loaded, std::int32_t total);
  // Settles this future as `other` settles; with `progress`, also passes on its reports.
  void follow(FutureState& other, bool progress);

  State state_ = State::Pending;
  runtime::Value value_;
  runtime::Weak<runtime::Object> weakObject_;
  bool holdWeakly_ = false;
  bool weakValue_ = false;
  runtime::Value error_;
  std::vector<ValueListener> completeListeners_;
  std::vector<ValueListener> errorListeners_;
  std::vector<ProgressListener> progressListeners_;
};

template <class T>
class Future : public std::conditional_t<std::is_same_v<T, runtime::Value>, FutureState, Future<runtime::Value>> {
  template <class U>
  using Ref = runtime::Ref<U>;
  using Value = runtime::Value;

 public:
  using ValueType = T;
  using CompleteListener = std::function<void(const T&)>;
  using ErrorListener = std::function<void(const Value&)>;
  using ProgressListener = std::function<void(std::int32_t, std::int32_t)>;

  // A pending future.
  Future() = default;

  static Ref<Future> withValue(T value) {
    auto f = runtime::make<Future>();
    f->settleComplete(runtime::Convert<T>::to(value));
    return f;
  }

  static Ref<Future> withError(Value error) {
    auto f = runtime::make<Future>();
    f->settleError(std::move(error));
    return f;
  }

  // A future of what `work` returns, failed with the error value when it
  // throws. Without a worker the work runs here and the future is settled when
  // this returns. With a worker it runs on the shared thread pool and the
  // future settles on the main thread, in a later MainQueue drain.
  static Ref<Future> create(std::function<T()> work, bool useWorker = false) {
    auto future = runtime::make<Future>();
    if (!work) {
      future->settleError(Value("Null Function Pointer"));
      return future;
    }
    if (!useWorker) {
      future->settle(attempt(work));
      return future;
    }
    // The worker only moves the future along to the main queue: it never reads
    // it, and the last reference is never dropped off the main thread.
    system::ThreadPool::shared().run([work = std::move(work), future]() mutable {
      Outcome outcome = attempt(work);
      work = nullptr;
      system::MainQueue::shared().post(
          [future = std::move(future), outcome = std::move(outcome)]() mutable { future->settle(std::move(outcome)); });
    });
    return future;
  }

  // The typed form of a future of any value: the future itself when it is a
  // Future<T>, otherwise a new Future<T> that follows it.
  static Ref<Future> of(const Ref<Future<Value>>& any) {
    if (!any) return nullptr;
    if (auto typed = std::dynamic_pointer_cast<Future>(any)) return typed;
    auto f = runtime::make<Future>();
    f->follow(*any, true);
    return f;
  }

  // The value of a complete future; the blank T otherwise.
  T value() const { return runtime::Convert<T>::from(this->anyValue()); }

  Ref<Future> onComplete(CompleteListener listener) {
    if (listener) {
      if constexpr (std::is_same_v<T, Value>) {
        this->addComplete(std::move(listener));
      } else {
        this->addComplete([l = std::move(listener)](const Value& v) { l(runtime::Convert<T>::from(v)); });
      }
    }
    return this->template self<Future>();
  }

  Ref<Future> onError(ErrorListener listener) {
    this->addError(std::move(listener));
    return this->template self<Future>();
  }

  Ref<Future> onProgress(ProgressListener listener) {
    this->addProgress(std::move(listener));
    return this->template self<Future>();
  }

  // The next step: `next` takes the value and returns a Ref<Future<U>>.
  // Complete: the future `next` returns. Failed: a future failed with the same
  // error value. Pending: a new future that passes on this one's error and
  // progress and, once this completes, the completion or failure of the
  // future that `next` returns. A next step that raises, or returns no future,
  // gives a failed future.
  template <class F>
  auto then(F next) -> Ref<Future<typename detail::FutureResult<std::remove_cvref_t<std::invoke_result_t<F&, const T&>>>::type>> {
    using U = typename detail::FutureResult<std::remove_cvref_t<std::invoke_result_t<F&, const T&>>>::type;
    if (this->isComplete()) return runNext<U>(next, value());
    if (this->isError()) return Future<U>::withError(this->error_);
    auto result = runtime::make<Future<U>>();
    this->addError([result](const Value& e) { result->settleError(e); });
    this->addProgress([result](std::int32_t loaded, std::int32_t total) { result->reportProgress(loaded, total); });
    this->addComplete([result, next = std::move(next)](const Value& v) mutable {
      auto f = runNext<U>(next, runtime::Convert<T>::from(v));
      result->follow(*f, false);
    });
    return result;
  }

 private:
  // What a work function gave: its result, or the error value it threw.
  struct Outcome {
    std::optional<T> result;
    Value error;
  };

  static Outcome attempt(const std::function<T()>& work) {
    Outcome outcome;
    try {
      outcome.result.emplace(work());
    } catch (...) {
      outcome.error = detail::errorValue(std::current_exception());
    }
    return outcome;
  }

  void settle(Outcome outcome) {
    if (outcome.result) {
      this->settleComplete(runtime::Convert<T>::to(*outcome.result));
    } else {
      this->settleError(std::move(outcome.error));
    }
  }

  template <class U, class F>
  static Ref<Future<U>> runNext(F& next, const T& value) {
    try {
      Ref<Future<U>> f = next(value);
      if (f) return f;
      return Future<U>::withError(Value("Next step gave no future"));
    } catch (...) {
      return Future<U>::withError(detail::errorValue(std::current_exception()));
    }
  }
};

}  // namespace lime::app
