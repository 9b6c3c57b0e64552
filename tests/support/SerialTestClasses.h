#pragma once

#include "runtime/Containers.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/String.h"
#include "runtime/Value.h"
// Small registered classes and an enum for the serialization tests:
//   serialtest.Point {x Int, y Int, label String}
//   serialtest.Point3 extends Point {z Float}
//   serialtest.Node {name String, next Node, data any, codes Array<Int>}
//   serialtest.Custom {value any; hxUnserialize(reader) reads one value}
//   enum serialtest.Op {Stop, Move(2), Wrap(1)}

namespace serialtest {

class Point : public runtime::Object {
 public:
  std::int32_t x = 0;
  std::int32_t y = 0;
  runtime::String label;
};

class Point3 : public Point {
 public:
  double z = 0;
};

class Node : public runtime::Object {
 public:
  runtime::String name;
  runtime::Ref<Node> next;
  runtime::Value data;
  runtime::Ref<runtime::IntArray> codes;
};

class Custom : public runtime::Object {
 public:
  void hxUnserialize(const runtime::Value& reader);
  runtime::Value value;
};

void registerClasses();
const runtime::EnumInfo& op();

}  // namespace serialtest
