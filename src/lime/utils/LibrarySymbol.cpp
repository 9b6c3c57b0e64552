#include "lime/utils/LibrarySymbol.h"

#include "lime/utils/AssetLibrary.h"
#include "lime/utils/Assets.h"
#include "runtime/ClassBuilder.h"

namespace lime::utils {

using runtime::Ref;
using runtime::String;

// The identifier splits at its first colon: the library name before it (empty
// without a colon), the symbol name after it (the whole identifier without a
// colon, further colons included). A null identifier splits like the empty one.
// The library is resolved once, now; "" means "default" there.
Ref<LibrarySymbol> LibrarySymbol::create(const String& id) {
  auto symbol = runtime::make<LibrarySymbol>();
  const std::string& text = id.str();
  std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    symbol->libraryName = String("");
    symbol->symbolName = String(text);
  } else {
    symbol->libraryName = String(text.substr(0, colon));
    symbol->symbolName = String(text.substr(colon + 1));
  }
  symbol->library = Assets::getLibrary(symbol->libraryName);
  return symbol;
}

// Callers test `library` first; without one both answers are false rather
// than a fault.
bool LibrarySymbol::exists(const String& type) { return library && library->exists(symbolName, type); }

bool LibrarySymbol::isLocal(const String& type) { return library && library->isLocal(symbolName, type); }

void LibrarySymbol::registerClass() {
  runtime::ClassBuilder<LibrarySymbol>("lime.utils._Assets.LibrarySymbol")
      .constructor(&LibrarySymbol::create)
      .field("library", &LibrarySymbol::library)
      .field("libraryName", &LibrarySymbol::libraryName)
      .field("symbolName", &LibrarySymbol::symbolName)
      .method("exists", &LibrarySymbol::exists)
      .method("isLocal", &LibrarySymbol::isLocal);
}

}  // namespace lime::utils
