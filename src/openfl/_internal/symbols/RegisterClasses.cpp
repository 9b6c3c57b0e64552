/*
 * Registers each symbol kind of the package with the runtime, one class per call.
 */
#include "openfl/_internal/symbols/RegisterClasses.h"

#include "openfl/_internal/symbols/BitmapSymbol.h"
#include "openfl/_internal/symbols/ButtonSymbol.h"
#include "openfl/_internal/symbols/DynamicTextSymbol.h"
#include "openfl/_internal/symbols/FontSymbol.h"
#include "openfl/_internal/symbols/ShapeSymbol.h"
#include "openfl/_internal/symbols/SpriteSymbol.h"
#include "openfl/_internal/symbols/StaticTextRecord.h"
#include "openfl/_internal/symbols/StaticTextSymbol.h"

namespace openfl::_internal::symbols {

void registerClasses() {
  // The base symbol is registered before the kinds that name it through base<SWFSymbol>().
  SWFSymbol::registerClass();
  SpriteSymbol::registerClass();
  ShapeSymbol::registerClass();
  BitmapSymbol::registerClass();
  ButtonSymbol::registerClass();
  DynamicTextSymbol::registerClass();
  StaticTextSymbol::registerClass();
  // StaticTextRecord is no symbol kind (it has no SWFSymbol base) but is registered with the
  // symbols, since static text symbols hold arrays of it.
  StaticTextRecord::registerClass();
  FontSymbol::registerClass();
}

}  // namespace openfl::_internal::symbols
