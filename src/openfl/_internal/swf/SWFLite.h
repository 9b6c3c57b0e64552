#pragma once

#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"
// openfl._internal.swf.SWFLite: a loaded symbol library, the top value of a
// symbol library text: its frame rate, its main timeline and its symbols by id.
//
// Decoding (unserialize) resolves class and enumeration names through
// resolveClass / resolveEnum, which also accept the older package paths
// "openfl._legacy" and "openfl._v2". A library without `root` or `symbols`
// finds nothing: the lookups give null and false.

namespace openfl::display {
class BitmapData;
class Sprite;
}  // namespace openfl::display
namespace openfl::_internal::symbols {
class SpriteSymbol;
}

namespace openfl::_internal::swf {

class SWFLiteLibrary;

class SWFLite : public runtime::Object {
 public:
  // A library made directly: an empty symbol table.
  static runtime::Ref<SWFLite> create();
  static void registerClass();

  // The decoded library, null for a null text or a top value of another
  // class; the reader's errors pass to the caller.
  static runtime::Ref<SWFLite> unserialize(const runtime::String& data);
  static runtime::Ref<runtime::ClassObject> resolveClass(const runtime::String& name);
  static runtime::Ref<runtime::EnumObject> resolveEnum(const runtime::String& name);
  // The reader's resolver made of resolveClass and resolveEnum.
  static runtime::Value resolver();

  // The root timeline for a null or empty name, else the first sprite symbol
  // (in id order) with that linkage name; null when there is none.
  runtime::Ref<display::Sprite> createMovieClip(const runtime::String& className);
  // True when any symbol has that linkage name.
  bool hasSymbol(const runtime::String& className) const;
  runtime::Ref<display::BitmapData> getBitmapData(const runtime::String& className);
  runtime::Value createButton(const runtime::String& className);
  runtime::String serialize();

  // The loader that decoded this library; not part of the text. Held
  // strongly: the bitmaps of symbols made after the registry has let the
  // loader go still come from it. The loader holds this library too, so the
  // pair keeps itself alive; it is freed when the process ends (see
  // set_library).
  runtime::Ref<SWFLiteLibrary> get_library() const { return library_; }
  void set_library(const runtime::Ref<SWFLiteLibrary>& value);

  double frameRate = 0;
  runtime::Ref<symbols::SpriteSymbol> root;
  runtime::Ref<runtime::IntMap> symbols;  // of SWFSymbol, by id

  // Every loaded library by its library id.
  static runtime::Ref<runtime::StringMap> instances;

 private:
  runtime::Ref<SWFLiteLibrary> library_;
};

}  // namespace openfl::_internal::swf
