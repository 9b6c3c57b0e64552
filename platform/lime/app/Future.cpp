#include "lime/app/Future.h"

#include "runtime/Error.h"
namespace lime::app {

using runtime::Value;

namespace detail {

Value errorValue(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const runtime::Error& e) {
    return e.value();
  } catch (const std::exception& e) {
    return Value(std::string(e.what()));
  } catch (...) {
    return Value("Unknown error");
  }
}

}  // namespace detail

namespace {

// Calls every listener of a batch even when one raises, then raises the first
// error again: one failing listener does not keep the others from their news.
template <class Listeners, class... A>
void callAll(Listeners& listeners, const A&... args) {
  std::exception_ptr first;
  for (auto& listener : listeners) {
    try {
      listener(args...);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace

// A completion listener added to a complete future runs at once, inside this
// call; on a failed future it is dropped; on a pending one it waits. A null
// listener is ignored.
void FutureState::addComplete(ValueListener listener) {
  if (!listener) return;
  switch (state_) {
    case State::Pending: completeListeners_.push_back(std::move(listener)); break;
    case State::Complete: {
      Value v = anyValue();  // the listener may release the last reference to this future
      listener(v);
      break;
    }
    case State::Error: break;
  }
}

// The mirror of addComplete for the failure.
void FutureState::addError(ValueListener listener) {
  if (!listener) return;
  switch (state_) {
    case State::Pending: errorListeners_.push_back(std::move(listener)); break;
    case State::Error: {
      Value e = error_;
      listener(e);
      break;
    }
    case State::Complete: break;
  }
}

// Progress listeners hear only reports made after they were added; a settled
// future makes no more reports, so they are dropped there.
void FutureState::addProgress(ProgressListener listener) {
  if (listener && state_ == State::Pending) progressListeners_.push_back(std::move(listener));
}

// Settling is once only: a completion after a failure (or a second completion)
// is ignored. The listeners of the settlement's kind run in the order they were
// added; all listeners are dropped, which also breaks any cycle a listener made
// back to the future.
void FutureState::settleComplete(Value value) {
  if (state_ != State::Pending) return;
  state_ = State::Complete;
  if (holdWeakly_ && value.isObject()) {
    weakObject_ = value.objectValue();
    weakValue_ = true;
  } else {
    value_ = value;
  }
  auto listeners = std::move(completeListeners_);
  completeListeners_.clear();
  errorListeners_.clear();
  progressListeners_.clear();
  callAll(listeners, value);
}

// A later error on a failed future replaces the value that listeners added
// from then on receive; nobody is called again.
void FutureState::settleError(Value error) {
  if (state_ == State::Error) {
    error_ = std::move(error);
    return;
  }
  if (state_ != State::Pending) return;
  state_ = State::Error;
  error_ = error;
  auto listeners = std::move(errorListeners_);
  completeListeners_.clear();
  errorListeners_.clear();
  progressListeners_.clear();
  callAll(listeners, error);
}

// A report reaches the listeners present when it is made, while the future is
// pending: one that a listener settles hears nothing more.
void FutureState::reportProgress(std::int32_t loaded, std::int32_t total) {
  if (state_ != State::Pending) return;
  auto listeners = progressListeners_;
  std::exception_ptr first;
  for (auto& listener : listeners) {
    if (state_ != State::Pending) break;
    try {
      listener(loaded, total);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void FutureState::follow(FutureState& other, bool progress) {
  if (&other == this) return;
  auto self = this->self<FutureState>();
  if (progress) other.addProgress([self](std::int32_t l, std::int32_t t) { self->reportProgress(l, t); });
  other.addError([self](const Value& e) { self->settleError(e); });
  other.addComplete([self](const Value& v) { self->settleComplete(v); });
}

}  // namespace lime::app
