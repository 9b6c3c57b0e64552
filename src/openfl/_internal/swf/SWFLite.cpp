#include "openfl/_internal/swf/SWFLite.h"

#include <array>
#include <unordered_map>
#include <vector>

#include "openfl/_internal/swf/SWFLiteLibrary.h"
#include "openfl/_internal/symbols/BitmapSymbol.h"
#include "openfl/_internal/symbols/SpriteSymbol.h"
#include "openfl/display/BitmapData.h"
#include "openfl/display/Sprite.h"
#include "openfl/utils/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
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

// The answers one resolver function gave, by name, for a resolver made for one
// read: a library text names the same few classes and enums on every instance
// and enum value, and the registry does not change while it is read. A name
// usually arrives as the very string given before (the reader's string cache
// shares it) and is then recognised by identity: the memo keeps the strings it
// compares against, so their buffers cannot be reused for other text.
class AnswerMemo {
 public:
  // The answer for the name argument, used by its string form.
  template <class Resolve>
  Value answer(const runtime::Function::Args& args, Resolve resolve) {
    if (!args.empty() && args[0].isString()) {
      const std::string* given = &args[0].stringValue().str();
      for (const Recent& r : recent_) {
        if (&r.name.str() == given) return r.answer;
      }
    }
    String name = args.empty() ? String() : args[0].isString() ? args[0].stringValue() : args[0].toString();
    if (name.isNull()) return Value(resolve(name));
    auto found = byName_.find(name);
    if (found == byName_.end()) found = byName_.emplace(name, Value(resolve(name))).first;
    recent_[next_] = Recent{std::move(name), found->second};
    next_ = (next_ + 1) % recent_.size();
    return found->second;
  }

 private:
  struct Recent {
    String name;  // never null once set; the empty slots match no name
    Value answer;
  };
  std::array<Recent, 8> recent_;
  std::size_t next_ = 0;
  std::unordered_map<String, Value> byName_;
};

}  // namespace

// Each of its two functions remembers its answers for the read it is made for,
// so they are pure: the reader may keep them too.
Value SWFLite::resolver() {
  auto classes = std::make_shared<AnswerMemo>();
  auto enums = std::make_shared<AnswerMemo>();
  auto r = runtime::make<runtime::Anon>();
  r->setField("resolveClass", Value(runtime::makePureFunction([classes](const runtime::Function::Args& args) {
                return classes->answer(args, &SWFLite::resolveClass);
              })));
  r->setField("resolveEnum", Value(runtime::makePureFunction([enums](const runtime::Function::Args& args) {
                return enums->answer(args, &SWFLite::resolveEnum);
              })));
  return Value(r);
}

namespace {

// The decoded libraries that hold a loader. SWFLite.instances keeps every
// decoded library for the life of the process, and a library and its loader
// hold each other, so that life ends only with the process: when it exits,
// before the statics that hold them go (this is made later than they are, at
// the first link, so it goes first), every back-reference is cleared and the
// pairs are freed.
class LoaderLinks {
 public:
  static LoaderLinks& shared() {
    static LoaderLinks links;
    return links;
  }
  LoaderLinks(const LoaderLinks&) = delete;
  LoaderLinks& operator=(const LoaderLinks&) = delete;

  void add(const Ref<SWFLite>& swf) {
    std::erase_if(linked_, [](const runtime::Weak<SWFLite>& w) { return w.expired(); });
    for (const auto& w : linked_) {
      if (w.lock() == swf) return;
    }
    linked_.push_back(swf);
  }

  ~LoaderLinks() {
    for (const auto& w : linked_) {
      if (auto swf = w.lock()) swf->set_library(nullptr);
    }
  }

 private:
  LoaderLinks() = default;
  std::vector<runtime::Weak<SWFLite>> linked_;
};

}  // namespace

void SWFLite::set_library(const Ref<SWFLiteLibrary>& value) {
  library_ = value;
  if (value) LoaderLinks::shared().add(self<SWFLite>());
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
  runtime::SharedConversions shared;  // a gradient repeated by back-reference is held once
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
    return std::dynamic_pointer_cast<display::Sprite>(sprite->_createObject(self));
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
