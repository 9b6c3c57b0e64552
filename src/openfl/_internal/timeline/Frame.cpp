/*
 * Registers the timeline frame with the runtime: its label, objects and script source as fields,
 * and script as a property read and written through get_script and set_script.
 */
#include "openfl/_internal/timeline/Frame.h"

#include "runtime/ClassBuilder.h"

namespace openfl::_internal::timeline {

runtime::Ref<Frame> Frame::create() {
  auto frame = runtime::make<Frame>();
  // A new frame starts with an empty object array, never null.
  frame->objects = runtime::make<runtime::Array>();
  return frame;
}

void Frame::registerClass() {
  runtime::ClassBuilder<Frame>("openfl._internal.timeline.Frame")
      .constructor(&Frame::create)
      .field("label", &Frame::label)
      .field("objects", &Frame::objects)
      .field("scriptSource", &Frame::scriptSource)
      .property("script", &Frame::get_script, &Frame::set_script);
}

}  // namespace openfl::_internal::timeline
