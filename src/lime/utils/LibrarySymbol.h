#pragma once

#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/String.h"
// lime.utils._Assets.LibrarySymbol: an asset identifier split into its library
// name and symbol name, with the library the registry held for the name when
// the value was made.

namespace lime::utils {

class AssetLibrary;

class LibrarySymbol : public runtime::Object {
 public:
  static runtime::Ref<LibrarySymbol> create(const runtime::String& id);

  // The library's answers for symbolName; false without a library.
  bool exists(const runtime::String& type);
  bool isLocal(const runtime::String& type);

  static void registerClass();

  runtime::Ref<AssetLibrary> library;
  runtime::String libraryName;
  runtime::String symbolName;
};

}  // namespace lime::utils
