#pragma once
// The mascot's lines: the XML text asset "ZelvicText", one element per
// category under `all`, one `data` element per entry.
#include <string>

namespace demopack {

std::string zelvicText();

}  // namespace demopack
