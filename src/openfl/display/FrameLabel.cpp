/*
 * Makes frame labels and exposes them by name: __name and __frame as stored fields, and name and
 * frame as read-only properties.
 */
#include "openfl/display/FrameLabel.h"

#include "runtime/ClassBuilder.h"

namespace openfl::display {

runtime::Ref<FrameLabel> FrameLabel::create(runtime::String name, std::int32_t frame) {
  auto label = runtime::make<FrameLabel>();
  // The name is moved in, and the frame is stored as given, with no range check.
  label->_name = std::move(name);
  label->_frame = frame;
  return label;
}

void FrameLabel::registerClass() {
  runtime::ClassBuilder<FrameLabel>("openfl.display.FrameLabel")
      .base<events::EventDispatcher>()
      .constructor(&FrameLabel::create)
      .field("__frame", &FrameLabel::_frame)
      .field("__name", &FrameLabel::_name)
      .property("frame", &FrameLabel::get_frame, nullptr)
      .property("name", &FrameLabel::get_name, nullptr);
}

}  // namespace openfl::display
