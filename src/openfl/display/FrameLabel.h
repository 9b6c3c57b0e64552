#pragma once
// openfl.display.FrameLabel: a label of a movie clip's timeline and the
// 1-based frame it names. Made by the clip's build only.
#include <cstdint>

#include "openfl/events/EventDispatcher.h"

namespace openfl::display {

class FrameLabel : public events::EventDispatcher {
 public:
  static runtime::Ref<FrameLabel> create(runtime::String name, std::int32_t frame);
  static void registerClass();

  std::int32_t get_frame() const { return _frame; }
  runtime::String get_name() const { return _name; }

  std::int32_t _frame = 0;
  runtime::String _name;
};

}  // namespace openfl::display
