#pragma once

namespace lime::ui {
// Registers every class of the package lime.ui.
void registerPlatformClasses();
}  // namespace lime::ui
