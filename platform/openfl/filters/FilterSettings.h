#pragma once
// A filter's settings named once, as a list of (name, member) pairs: its copy,
// its comparison and its registered fields all follow that list, so a setting
// cannot be left out of one of them.
#include <string>
#include <string_view>
#include <tuple>

#include "openfl/filters/BitmapFilter.h"
#include "runtime/Ref.h"

namespace openfl::filters {

template <class Member>
struct Setting {
  std::string_view name;
  Member member;
};
template <class Member>
Setting(std::string_view, Member) -> Setting<Member>;

// The settings a glow shares with a drop shadow, in the order both register them.
template <class F>
constexpr auto shadowSettings() {
  return std::tuple{Setting{"color", &F::color},         Setting{"alpha", &F::alpha},
                    Setting{"blurX", &F::blurX},         Setting{"blurY", &F::blurY},
                    Setting{"strength", &F::strength},   Setting{"quality", &F::quality},
                    Setting{"inner", &F::inner},         Setting{"knockout", &F::knockout}};
}

// A new filter of F with the settings of `from`.
template <class F, class List>
runtime::Ref<F> copySettings(const F& from, const List& list) {
  auto f = runtime::make<F>();
  std::apply([&](const auto&... s) { ((*f.*s.member = from.*s.member), ...); }, list);
  return f;
}

// Whether `other` is an F (or derived from it) with every setting equal.
template <class F, class List>
bool sameSettings(const F& self, const BitmapFilter& other, const List& list) {
  const auto* o = dynamic_cast<const F*>(&other);
  return o && std::apply([&](const auto&... s) { return ((self.*s.member == o->*s.member) && ...); }, list);
}

// Declares every setting as a field, in the list's order.
template <class Builder, class List>
Builder& registerSettings(Builder& builder, const List& list) {
  std::apply([&](const auto&... s) { (builder.field(std::string(s.name), s.member), ...); }, list);
  return builder;
}

}  // namespace openfl::filters
