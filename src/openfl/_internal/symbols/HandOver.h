#pragma once
// The hand-over from a sprite or button symbol to the constructor of the
// display class it makes, through that class's static pair (`__initSWF`,
// `__initSymbol`): the constructor runs with no arguments, takes the pair and
// clears it before it builds, since building creates further objects that
// fill it again.
#include <utility>

#include "runtime/Ref.h"

namespace openfl::_internal::swf {
class SWFLite;
}

namespace openfl::_internal::symbols {

// Fills the pair for the constructor about to run, and clears it again when
// the creation returns, whatever happened: a class that makes no object of
// the kind (or throws) leaves nothing for the next constructor.
template <class Symbol>
class HandOver {
 public:
  HandOver(runtime::Ref<swf::SWFLite>& swfSlot, runtime::Ref<Symbol>& symbolSlot, const runtime::Ref<swf::SWFLite>& swf,
           runtime::Ref<Symbol> symbol)
      : swfSlot_(swfSlot), symbolSlot_(symbolSlot) {
    swfSlot_ = swf;
    symbolSlot_ = std::move(symbol);
  }
  ~HandOver() {
    swfSlot_ = nullptr;
    symbolSlot_ = nullptr;
  }
  HandOver(const HandOver&) = delete;
  HandOver& operator=(const HandOver&) = delete;

 private:
  runtime::Ref<swf::SWFLite>& swfSlot_;
  runtime::Ref<Symbol>& symbolSlot_;
};

}  // namespace openfl::_internal::symbols
