#pragma once

#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
#include "runtime/Value.h"
// openfl._internal.timeline.Frame: one frame of a timeline, the display-list
// changes it makes, its label and the source of its frame script.

namespace openfl::_internal::timeline {

class Frame : public runtime::Object {
 public:
  static runtime::Ref<Frame> create();
  static void registerClass();

  // A frame script (a function without arguments) set by name before a clip
  // is built; it is not stored in a library text.
  runtime::Value get_script() const { return script_; }
  void set_script(runtime::Value value) { script_ = std::move(value); }

  runtime::String label;
  runtime::Ref<runtime::Array> objects;  // of FrameObject
  runtime::String scriptSource;

 private:
  runtime::Value script_;
};

}  // namespace openfl::_internal::timeline
