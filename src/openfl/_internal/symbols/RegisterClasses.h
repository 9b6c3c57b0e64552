#pragma once

namespace openfl::_internal::symbols {
// Registers the symbol kinds of openfl._internal.symbols and installs the
// text field's __fromSymbol body.
void registerClasses();
}  // namespace openfl::_internal::symbols
