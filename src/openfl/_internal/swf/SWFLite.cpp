#include "openfl/_internal/swf/SWFLite.h"

#include "openfl/_internal/swf/SWFLiteLibrary.h"
#include "openfl/_internal/symbols/BitmapSymbol.h"
#include "openfl/_internal/symbols/SpriteSymbol.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/Sprite.h"
#include "openfl/utils/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Serializer.h"
#include "serialization/Unserializer.h"

namespace openfl::_internal::swf {

using runtime::Ref;
using runtime::String;
using runtime::Value;

Ref<runtime::StringMap> SWFLite::instances = runtime::make<runtime::StringMap>();

namespace {

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(from, start)) != std::string_view::npos; start = at + from.size()) {
    out.append(text, start, at - start);
    out.append(to);
  }
  out.append(text, start);
  return out;
}

// The name as written, then with the older package paths mapped to "openfl".
template <class Find>
auto findWithFallbacks(const String& name, Find find) -> decltype(find(std::string_view())) {
  if (auto found = find(name.view())) return found;
  if (auto found = find(replaceAll(name.view(), "openfl._legacy", "openfl"))) return found;
  return find(replaceAll(name.view(), "openfl._v2", "openfl"));
}

}  // namespace

Value SWFLite::resolver() {
  auto r = runtime::make<runtime::Anon>();
  r->setField("resolveClass", Value(runtime::makeFunction([](const runtime::Function::Args& args) {
                return Value(SWFLite::resolveClass(args.empty() ? String() : args[0].toString()));
              })));
  r->setField("resolveEnum", Value(runtime::makeFunction([](const runtime::Function::Args& args) {
                return Value(SWFLite::resolveEnum(args.empty() ? String() : args[0].toString()));
              })));
  return Value(r);
}

Ref<SWFLite> SWFLite::create() {
  auto swf = runtime::make<SWFLite>();
  swf->symbols = runtime::make<runtime::IntMap>();
  return swf;
}

Ref<SWFLite> SWFLite::unserialize(const String& data) {
  if (data.isNull()) return nullptr;
  auto reader = serialization::Unserializer::create(data);
  reader->setResolver(resolver());
  return reader->unserialize().as<SWFLite>();
}

Ref<runtime::ClassObject> SWFLite::resolveClass(const String& name) {
  const runtime::ClassInfo* cls =
      findWithFallbacks(name, [](std::string_view n) { return runtime::registry().findClass(n); });
  return cls ? runtime::registry().classObject(cls) : nullptr;
}

Ref<runtime::EnumObject> SWFLite::resolveEnum(const String& name) {
  const runtime::EnumInfo* e =
      findWithFallbacks(name, [](std::string_view n) { return runtime::registry().findEnum(n); });
  return e ? runtime::registry().enumObject(e) : nullptr;
}

// A sprite symbol builds a movie clip, which is a Sprite.
Ref<display::Sprite> SWFLite::createMovieClip(const String& className) {
  auto self = this->self<SWFLite>();
  auto clipOf = [&](const Ref<symbols::SpriteSymbol>& sprite) {
    return std::dynamic_pointer_cast<display::Sprite>(sprite->__createObject(self));
  };
  if (className.empty()) return root ? clipOf(root) : nullptr;
  if (!symbols) return nullptr;
  for (const auto& [id, value] : symbols->entries) {
    auto sprite = value.as<symbols::SpriteSymbol>();
    if (sprite && sprite->className == className) return clipOf(sprite);
  }
  return nullptr;
}

bool SWFLite::hasSymbol(const String& className) const {
  if (!symbols) return false;
  for (const auto& [id, value] : symbols->entries) {
    auto symbol = value.as<symbols::SWFSymbol>();
    if (symbol && symbol->className == className) return true;
  }
  return false;
}

Ref<display::BitmapData> SWFLite::getBitmapData(const String& className) {
  if (!symbols) return nullptr;
  for (const auto& [id, value] : symbols->entries) {
    auto bitmap = value.as<symbols::BitmapSymbol>();
    if (bitmap && bitmap->className == className) {
      return openfl::utils::Assets::getBitmapData(bitmap->path);
    }
  }
  return nullptr;
}

Value SWFLite::createButton(const String&) { return Value(); }

String SWFLite::serialize() { return String(runtime::Serializer::run(Value(self<SWFLite>()))); }

void SWFLite::registerClass() {
  runtime::ClassBuilder<SWFLite>("openfl._internal.swf.SWFLite")
      .constructor(&SWFLite::create)
      .field("frameRate", &SWFLite::frameRate)
      .property("library", &SWFLite::get_library, &SWFLite::set_library)
      .field("root", &SWFLite::root)
      .field("symbols", &SWFLite::symbols)
      .method("createMovieClip", &SWFLite::createMovieClip)
      .method("hasSymbol", &SWFLite::hasSymbol)
      .method("getBitmapData", &SWFLite::getBitmapData)
      .method("createButton", &SWFLite::createButton)
      .method("serialize", &SWFLite::serialize)
      .staticMethod("unserialize", &SWFLite::unserialize)
      .staticMethod("resolveClass", &SWFLite::resolveClass)
      .staticMethod("resolveEnum", &SWFLite::resolveEnum)
      .staticVar("instances", &SWFLite::instances);
}

}  // namespace openfl::_internal::swf
