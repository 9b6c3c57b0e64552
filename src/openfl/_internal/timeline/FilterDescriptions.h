#pragma once
// The filter objects that a frame object's filter descriptions (FilterType
// values, with the arguments of each filter's constructor) stand for.
#include <vector>

#include "runtime/Containers.h"
#include "runtime/Ref.h"

namespace openfl::filters {
class BitmapFilter;
}

namespace openfl::_internal::timeline {

// In the order given; a description of no known kind gives none, and so do
// null descriptions.
std::vector<runtime::Ref<filters::BitmapFilter>> filtersFrom(const runtime::Ref<runtime::Array>& descriptions);

}  // namespace openfl::_internal::timeline
