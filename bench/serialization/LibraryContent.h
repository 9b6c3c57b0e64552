/*
 * Declares plain reflected classes for a symbol library and a generator that fills them.
 * makeLibrary draws every number from one fixed-seed engine, so a given symbol count yields the
 * same graph each run with the same standard library. It needs registerClasses to have run first,
 * because it creates enum values through registry lookups by name. Ids split into shapes and
 * sprites by id % 3.
 */
#pragma once
// The content of the serialization benchmarks: a generated library object
// shaped like a symbol library. Its map holds a few thousand symbols, each a
// sprite with frames of placed objects (instances with a matrix, shared
// between frames by back-references) or a shape with an array of drawing
// commands (enum values with float arguments); class names, labels and
// instance names repeat.
#include <random>
#include <string>
#include <vector>

#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"


namespace bench {

using runtime::Ref;
using runtime::Value;

// makeLibrary sets only a, d, tx and ty, giving unit scale plus a translation.
class Matrix : public runtime::Object {
 public:
  double a = 0, b = 0, c = 0, d = 0, tx = 0, ty = 0;
};

class Symbol : public runtime::Object {
 public:
  runtime::String className;
  std::int32_t id = 0;
};

class Sprite : public Symbol {
 public:
  runtime::String baseClassName;
  Ref<runtime::Array> frames;
};

class Shape : public Symbol {
 public:
  Ref<runtime::Array> commands;
};

class Frame : public runtime::Object {
 public:
  runtime::String label;
  Ref<runtime::Array> objects;
};

class FrameObject : public runtime::Object {
 public:
  std::int32_t id = 0;
  std::int32_t depth = 0;
  runtime::String name;
  Ref<Matrix> matrix;
  // Holds a FrameObjectType enum value; visible is either null or true.
  Value type;
  Value visible;
};

class Library : public runtime::Object {
 public:
  double frameRate = 0;
  Ref<Sprite> root;
  // Keyed by symbol id, from 1 to the requested count.
  Ref<runtime::IntMap> symbols;
};

void registerClasses();

// ------------------------------------------------------------------ content

inline Ref<Library> makeLibrary(int symbols) {
  std::mt19937 rng(12345);
  // Integers from -8000 to 8000 divided by 20 give -400.0 to 400.0 in steps of 0.05.
  auto coord = [&] { return std::uniform_int_distribution<int>(-8000, 8000)(rng) / 20.0; };
  // Returns 0 to n - 1 inclusive, so n must be at least 1.
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const auto* commands = runtime::registry().findEnum("bench.ShapeCommand");
  const auto* types = runtime::registry().findEnum("bench.FrameObjectType");
  const char* labels[] = {"idle", "talk", "blink", "wave", "sleep"};

  auto library = runtime::make<Library>();
  library->frameRate = 24;
  library->symbols = runtime::make<runtime::IntMap>();
  for (int id = 1; id <= symbols; ++id) {
    // Two ids in three are shapes: ids 1 and 2 are shapes and 3 is a sprite, so 6000 symbols give
    // 4000 shapes and 2000 sprites.
    if (id % 3 != 0) {
      auto shape = runtime::make<Shape>();
      shape->id = id;
      shape->commands = runtime::make<runtime::Array>();
      auto& cmds = shape->commands->items;
      cmds.push_back(Value(commands->create("BeginFill", {Value(pick(0xFFFFFF)), Value(1.0)})));
      cmds.push_back(Value(commands->create("LineStyle", {Value(1.5), Value(0), Value(1.0)})));
      cmds.push_back(Value(commands->create("MoveTo", {Value(coord()), Value(coord())})));
      // Between 10 and 49 segments, so a shape holds 13 to 52 commands with the fixed three before
      // and EndFill after.
      int n = 10 + pick(40);
      for (int i = 0; i < n; ++i) {
        if (pick(2)) {
          cmds.push_back(Value(commands->create("LineTo", {Value(coord()), Value(coord())})));
        } else {
          cmds.push_back(Value(commands->create("CurveTo", {Value(coord()), Value(coord()), Value(coord()), Value(coord())})));
        }
      }
      cmds.push_back(Value(commands->create("EndFill")));
      library->symbols->set(id, Value(shape));
    } else {
      auto sprite = runtime::make<Sprite>();
      sprite->id = id;
      sprite->className = runtime::String("mascot.parts.Part" + std::to_string(id % 40));
      sprite->baseClassName = "openfl.display.MovieClip";
      sprite->frames = runtime::make<runtime::Array>();
      std::vector<Ref<FrameObject>> placed;
      // Between 4 and 11 frames.
      int frames = 4 + pick(8);
      for (int f = 0; f < frames; ++f) {
        auto frame = runtime::make<Frame>();
        // Only frames 0, 4 and 8 get a label.
        frame->label = f % 4 == 0 ? runtime::String(labels[pick(5)]) : runtime::String();
        frame->objects = runtime::make<runtime::Array>();
        int objects = 1 + pick(4);
        for (int o = 0; o < objects; ++o) {
          // Once an object is placed, about one slot in three reuses an earlier FrameObject of
          // this sprite, which makes the shared references; placed is local to each sprite, so
          // sharing never crosses sprites.
          if (!placed.empty() && pick(3) == 0) {
            frame->objects->push(Value(placed[static_cast<std::size_t>(pick(static_cast<int>(placed.size())))]));
            continue;
          }
          auto fo = runtime::make<FrameObject>();
          // Points at an id from 1 up to this sprite's own id.
          fo->id = 1 + pick(id);
          fo->depth = o + 1;
          fo->name = runtime::String("instance" + std::to_string(pick(20)));
          fo->matrix = runtime::make<Matrix>();
          fo->matrix->a = 1;
          fo->matrix->d = 1;
          fo->matrix->tx = coord();
          fo->matrix->ty = coord();
          fo->type = Value(types->create(pick(3)));
          // Three times in four, visible stays null.
          fo->visible = pick(4) ? Value() : Value(true);
          placed.push_back(fo);
          frame->objects->push(Value(fo));
        }
        sprite->frames->push(Value(frame));
      }
      library->symbols->set(id, Value(sprite));
      // The root is the first sprite, id 3; with fewer than three symbols it stays null.
      if (!library->root) library->root = sprite;
    }
  }
  return library;
}

}  // namespace bench
