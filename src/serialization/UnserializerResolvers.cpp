// The resolver: asked by member name for the class or enum a name stands
// for, answered directly for the two resolvers of this package, and
// remembered per string-cache entry for a resolver of pure functions.
#include <cstddef>
#include <string_view>
#include <vector>

#include "serialization/DefaultResolver.h"
#include "serialization/ExactType.h"
#include "serialization/NullResolver.h"
#include "serialization/Unserializer.h"

namespace serialization {

using runtime::Array;
using runtime::ClassInfo;
using runtime::EnumInfo;
using runtime::Object;
using runtime::Ref;
using runtime::String;
using runtime::Value;

// ------------------------------------------------------------------ resolvers

// The resolver is asked by member name. The two resolvers of this package
// answer from the registry directly, which gives the same answers.
Unserializer::ResolverKind Unserializer::resolverKind() {
  const Object* r = resolver.isObject() ? resolver.objectValue().get() : nullptr;
  if (r != seenResolver_.get() || !r) {
    seenResolver_ = r ? resolver.objectValue() : nullptr;
    seenKind_ = ResolverKind::ByName;
    if (r && is<DefaultResolver>(*r)) {
      seenKind_ = ResolverKind::Registry;
    } else if (r && is<NullResolver>(*r)) {
      seenKind_ = ResolverKind::Nothing;
    } else if (r && is<runtime::Anon>(*r)) {
      // A method of its class would answer before its fields.
      const ClassInfo* cls = r->classInfo();
      bool methods = cls && (cls->findMethod(classMember_.name) || cls->findMethod(enumMember_.name));
      if (!methods) seenKind_ = ResolverKind::Fields;
    }
  }
  return seenKind_;
}

namespace {

const ClassInfo* classAnswer(const Value& answer) {
  const auto* cls = objectAs<runtime::ClassObject>(answer);
  return cls ? cls->info : nullptr;
}

const EnumInfo* enumAnswer(const Value& answer) {
  const auto* e = objectAs<runtime::EnumObject>(answer);
  return e ? e->info : nullptr;
}

}  // namespace

// When the resolver's field for the member is a pure function and the name a
// string-cache entry, the answer for that entry is asked once and kept; gives
// false, having asked nothing, otherwise.
template <class Answer, class Interpret>
bool Unserializer::askPure(PureMember<Answer>& member, Name& name, Answer& answer, Interpret interpret) {
  if (name.entry < 0) return false;
  const Value* field = static_cast<const runtime::Anon&>(*resolver.objectValue()).fieldValue(member.name);
  const auto* fn = field ? objectAs<runtime::Function>(*field) : nullptr;
  if (!fn || !fn->pure()) return false;
  if (member.held.get() != fn) {
    member.held = field->objectValue();
    member.memos.clear();
  }
  auto i = static_cast<std::size_t>(name.entry);
  const String& key = scache->items[i].stringValue();
  if (i < member.memos.size() && member.memos[i].owner == fn && &member.memos[i].name.str() == &key.str()) {
    answer = member.memos[i].answer;
    return true;
  }
  // The call may read from this reader again, or replace the function: both
  // are held on to, and the answer is kept only for the function still held.
  Ref<Object> calling = member.held;
  String text = nameText(name);
  answer = interpret(callResolver(*fn, text));
  if (member.held == calling) {
    if (member.memos.size() <= i) member.memos.resize(i + 1);
    member.memos[i] = NameMemo<runtime::Function, Answer>{std::move(text), fn, answer};
  }
  return true;
}

const ClassInfo* Unserializer::resolveClass(Name& name) {
  switch (resolverKind()) {
    case ResolverKind::Registry: return runtime::registry().findClass(nameText(name).view());
    case ResolverKind::Nothing: return nullptr;
    case ResolverKind::Fields: {
      const ClassInfo* cls = nullptr;
      if (askPure(classMember_, name, cls, classAnswer)) return cls;
      break;
    }
    case ResolverKind::ByName: break;
  }
  return classAnswer(askResolver(classMember_.name, nameText(name)));
}

const EnumInfo* Unserializer::resolveEnum(Name& name) {
  switch (resolverKind()) {
    case ResolverKind::Registry: return runtime::registry().findEnum(nameText(name).view());
    case ResolverKind::Nothing: return nullptr;
    case ResolverKind::Fields: {
      const EnumInfo* e = nullptr;
      if (askPure(enumMember_, name, e, enumAnswer)) return e;
      break;
    }
    case ResolverKind::ByName: break;
  }
  return enumAnswer(askResolver(enumMember_.name, nameText(name)));
}

// The argument list is kept between calls and holds the name asked last; a
// resolver that reads from this reader again while it answers just gets a
// fresh one.
template <class Call>
Value Unserializer::withNameArg(const String& name, Call call) {
  if (askingResolver_) return call(runtime::Function::Args{Value(name)});
  askingResolver_ = true;
  struct Done {
    bool& asking;
    ~Done() { asking = false; }
  } done{askingResolver_};
  if (nameArg_.empty()) nameArg_.emplace_back();
  nameArg_[0] = Value(name);
  return call(nameArg_);
}

Value Unserializer::askResolver(std::string_view member, const String& name) {
  return withNameArg(name, [&](const runtime::Function::Args& args) { return runtime::callMethod(resolver, member, args); });
}

Value Unserializer::callResolver(const runtime::Function& fn, const String& name) {
  return withNameArg(name, [&](const runtime::Function::Args& args) { return fn.call(args); });
}

}  // namespace serialization
