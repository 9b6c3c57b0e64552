#pragma once
// The number of display objects that creations from symbols may make.
// Symbols multiply through nesting: a sprite that places the one before it
// twice, forty levels deep, is a few kilobytes of library and 2^40 objects.
// The nesting bound and the cycle check cannot see that, so every creation
// counts against the budget of the outermost creation it belongs to (held by
// its CreationContext); past it, creations yield null (as for a cycle), the
// frame's build skips them and the rest of the scene builds.
//
// A pack can also repeat such a symbol behind every clip the scene makes, so
// the scene as a whole has a budget too: the display objects alive at once.
// An outermost creation may take at most half of the room the scene has left
// when it starts, so that the creations after it (the scene's other clips)
// still find room; its own object is made even in a full scene (what a
// scene creates outermost is its files' entries, not their multiples).
#include <cstddef>
#include <string>

namespace openfl::_internal::symbols {

class SWFSymbol;

class CreationBudget {
 public:
  // Far above any real scene (a mascot scene holds hundreds), low enough that
  // one creation stays within a few hundred megabytes.
  static constexpr std::size_t kMaxObjects = 100000;
  // Display objects alive in the scene, of every kind: about 2 KB each, so
  // the whole scene's objects stay within about 400 MB.
  static constexpr std::size_t kMaxSceneObjects = 200000;

  // The budget of an outermost creation of `outermost`: its own, or its
  // share of the room the scene has left now when that is less.
  explicit CreationBudget(const SWFSymbol& outermost);
  CreationBudget(const CreationBudget&) = delete;
  CreationBudget& operator=(const CreationBudget&) = delete;

  // Takes one object. False once the budget is spent; the first refusal
  // warns, naming the outermost symbol. A creation cut short by the scene's
  // budget warns once in the process.
  bool take();

  // The scene's budget in force (kMaxSceneObjects unless set); setting it
  // lets the scene's warning be given again. For tests.
  static std::size_t sceneObjects();
  static void setSceneObjects(std::size_t objects);

 private:
  std::size_t used_ = 0;
  std::size_t allowed_ = 0;  // its own budget, or its share of the scene's
  bool sceneShare_ = false;  // the scene's room set `allowed_`
  bool warned_ = false;
  std::string outermost_;  // how the warning names the outermost symbol
};

}  // namespace openfl::_internal::symbols
