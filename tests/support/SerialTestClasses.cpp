/*
 * Registers the serialization test types with the runtime's reflection registry once. After making
 * sure of that registration, it looks up the Op enum.
 */
#include "support/SerialTestClasses.h"

#include "runtime/ClassBuilder.h"

namespace serialtest {

// Reads the next value through the reader's unserialize method and keeps it in value.
void Custom::hxUnserialize(const runtime::Value& reader) { value = runtime::callMethod(reader, "unserialize"); }

void registerClasses() {
  // The static flag makes only the first call build the classes, so op() and tests can call this
  // freely.
  static bool done = false;
  if (done) return;
  done = true;
  runtime::ClassBuilder<Point>("serialtest.Point")
      .field("x", &Point::x)
      .field("y", &Point::y)
      .field("label", &Point::label);
  // Point3 names Point as its base and adds only z.
  runtime::ClassBuilder<Point3>("serialtest.Point3").base<Point>().field("z", &Point3::z);
  runtime::ClassBuilder<Node>("serialtest.Node")
      .field("name", &Node::name)
      .field("next", &Node::next)
      .field("data", &Node::data)
      .field("codes", &Node::codes);
  runtime::ClassBuilder<Custom>("serialtest.Custom")
      .field("value", &Custom::value)
      .method("hxUnserialize", &Custom::hxUnserialize);
  runtime::EnumBuilder("serialtest.Op").constructor("Stop").constructor("Move", 2).constructor("Wrap", 1);
}

const runtime::EnumInfo& op() {
  registerClasses();
  // The lookup result is dereferenced because registerClasses has just registered serialtest.Op.
  return *runtime::registry().findEnum("serialtest.Op");
}

}  // namespace serialtest
