/*
 * Registers the three-constructor enumeration of frame object kinds once and keeps its description
 * in a file-local pointer, which value() uses to make values and is() uses to check them.
 */
#include "openfl/_internal/timeline/FrameObjectType.h"

#include "runtime/ClassBuilder.h"

namespace openfl::_internal::timeline {

namespace {
const runtime::EnumInfo* registered = nullptr;
}

const runtime::EnumInfo& FrameObjectType::info() { return *registered; }

runtime::Ref<runtime::EnumValue> FrameObjectType::value(Index index) { return info().create(index); }

bool FrameObjectType::is(const runtime::Ref<runtime::EnumValue>& v, Index index) {
  // A null value, or one from another enumeration that has the same index, is not a match.
  return v && v->enumInfo == registered && v->index == index;
}

void FrameObjectType::registerEnum() {
  registered = &runtime::EnumBuilder("openfl._internal.timeline.FrameObjectType")
                    .constructor("CREATE")
                    .constructor("UPDATE")
                    .constructor("DESTROY")
                    .info();
}

}  // namespace openfl::_internal::timeline
