/*
 * Tests the display tree and the geometry of its objects. It checks that events travel through the
 * capture, target and bubble phases, the order of added and removed events, edits to the child
 * list, the errors raised for bad calls, lookups, and transforms, bounds and coordinate
 * conversions. A Journal writes each event it receives as a "phase name type" line, so a whole
 * expected order can be compared as one vector. named() gives objects readable names for those
 * lines, and messageOf() turns a thrown runtime::Error into "class: message" text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "openfl/display/Graphics.h"
#include "openfl/display/Shape.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/Stage.h"
#include "openfl/errors/Error.h"
#include "openfl/events/Event.h"
#include "openfl/geom/Matrix.h"
#include "openfl/geom/Point.h"
#include "openfl/geom/Rectangle.h"
#include "openfl/geom/Transform.h"
#include "runtime/Error.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/Value.h"

using namespace openfl::display;
using openfl::events::Event;
using openfl::events::Listener;
using runtime::Ref;
using runtime::Value;

namespace {

// Records (phase, currentTarget name, type) for every event that reaches a listener.
struct Journal {
  // Lines are kept in the order the listener ran.
  std::vector<std::string> lines;
  // One Listener object serves both capture and non-capture registrations. It captures this, so
  // the Journal must stay where it is while any object holds the listener.
  Listener listener = [this](const Ref<Event>& e) {
    // Indexed by get_eventPhase(), so phase 1 prints "capture", 2 prints "target" and 3 prints
    // "bubble".
    static const char* phases[] = {"-", "capture", "target", "bubble"};
    auto current = std::dynamic_pointer_cast<DisplayObject>(e->get_currentTarget());
    // For example, "capture stage ping" when the stage sees a ping on its way down.
    lines.push_back(std::string(phases[e->get_eventPhase()]) + " " + current->get_name().str() + " " +
                    e->get_type().str());
  };
  // The capture registration records the capture phase, and the non-capture one records the target
  // and bubble phases. Each phase an object takes part in therefore gives exactly one line.
  void watch(const Ref<DisplayObject>& d, std::initializer_list<const char*> types) {
    for (const char* t : types) {
      d->addEventListener(t, listener, true);
      d->addEventListener(t, listener, false);
    }
  }
};

// Sets the name and returns the same reference, so it can wrap a create() call inline.
template <class T>
Ref<T> named(Ref<T> d, const char* name) {
  d->set_name(name);
  return d;
}

// Runs f and reports what it threw, or "no error" if it returned normally. Exceptions that are not
// runtime::Error pass through.
std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const runtime::Error& e) {
    // Gives lines such as "openfl.errors.TypeError: Error #2007: ...", the form the error cases
    // expect.
    return runtime::className(e.value()).text() + ": " + e.value().text();
  }
  return "no error";
}

// The bubbling ping gives five lines: capture at stage and outer, target at inner, then bubble
// back through outer and stage. The non-bubbling ping stops after the target, giving three more,
// eight in all.
TEST(DisplayObjectContainer, EventsTravelCaptureTargetBubble) {
  auto stage = named(Stage::create(), "stage");
  auto outer = named(Sprite::create(), "outer");
  auto inner = named(Sprite::create(), "inner");
  stage->addChild(outer);
  outer->addChild(inner);
  Journal j;
  for (auto d : std::vector<Ref<DisplayObject>>{stage, outer, inner}) j.watch(d, {"ping"});
  inner->dispatchEvent(Event::create("ping", true));
  inner->dispatchEvent(Event::create("ping", false));
  EXPECT_EQ(j.lines, (std::vector<std::string>{"capture stage ping", "capture outer ping", "target inner ping",
                                               "bubble outer ping", "bubble stage ping", "capture stage ping",
                                               "capture outer ping", "target inner ping"}));
}

// stopPropagation called in a target listener still lets the other listeners on that node run. It
// only keeps the event from going on to the stage's bubble phase.
TEST(DisplayObjectContainer, StopPropagationFinishesTheCurrentNode) {
  auto stage = named(Stage::create(), "stage");
  auto child = named(Sprite::create(), "child");
  stage->addChild(child);
  Journal j;
  j.watch(stage, {"ping"});
  // Registered before watch, so it runs first at the target. The journal's "target child" line
  // that follows shows the rest of the node's listeners still ran.
  child->addEventListener("ping", Listener([](const Ref<Event>& e) { e->stopPropagation(); }));
  j.watch(child, {"ping"});
  child->dispatchEvent(Event::create("ping", true));
  EXPECT_EQ(j.lines, (std::vector<std::string>{"capture stage ping", "target child ping"}));
}

// ADDED and REMOVED bubble through the stage. The stage events reach box first and then leaf, each
// object being the target of its own event.
TEST(DisplayObjectContainer, AddAndRemoveEventsInOrder) {
  auto stage = named(Stage::create(), "stage");
  auto box = named(Sprite::create(), "box");
  auto leaf = named(Shape::create(), "leaf");
  // Added before watching and off the stage, so this step records nothing.
  box->addChild(leaf);
  Journal j;
  for (auto d : std::vector<Ref<DisplayObject>>{stage, box, leaf}) {
    j.watch(d, {Event::ADDED, Event::ADDED_TO_STAGE, Event::REMOVED, Event::REMOVED_FROM_STAGE});
  }
  // Expected order: box's added event, then addedToStage for box, then for leaf, parent before
  // child.
  stage->addChild(box);
  EXPECT_EQ(leaf->get_stage(), stage);
  // Removal mirrors the add: removed, then removedFromStage for box and then for leaf, and both
  // lose their stage.
  stage->removeChild(box);
  EXPECT_EQ(leaf->get_stage(), nullptr);
  EXPECT_EQ(box->get_parent(), nullptr);
  // Stage events do not bubble, but ancestors still see them in the capture phase.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"capture stage added", "target box added", "bubble stage added",
                                               "capture stage addedToStage", "target box addedToStage",
                                               "capture stage addedToStage", "capture box addedToStage",
                                               "target leaf addedToStage", "capture stage removed",
                                               "target box removed", "bubble stage removed",
                                               "capture stage removedFromStage", "target box removedFromStage",
                                               "capture stage removedFromStage", "capture box removedFromStage",
                                               "target leaf removedFromStage"}));
}

// The list may hold the only reference: the child removed by index is still
// whole when it comes back, and when removeChildren drops a run of them.
TEST(DisplayObjectContainer, ChildrenHeldOnlyByTheListAreRemovedByIndexWhole) {
  auto box = named(Sprite::create(), "box");
  for (const char* name : {"a", "b", "c", "d"}) box->addChild(named(Shape::create(), name));
  // Index 1 of a, b, c, d is "b". The returned Ref keeps it alive after the list lets go.
  Ref<DisplayObject> removed = box->removeChildAt(1);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->get_name(), "b");
  EXPECT_EQ(removed->get_parent(), nullptr);
  // With no arguments, this removes the three children left (a, c, d).
  box->removeChildren();
  EXPECT_EQ(box->get_numChildren(), 0);
}

TEST(DisplayObjectContainer, AddChildAtForAChildThatAlreadyNamesTheContainer) {
  auto stage = named(Stage::create(), "stage");
  auto clip = named(Sprite::create(), "clip");
  stage->addChild(clip);
  auto a = named(Shape::create(), "a");
  auto b = named(Shape::create(), "b");
  auto c = named(Shape::create(), "c");
  clip->addChild(c);
  // Placed the way a timeline builder does: references written, not in the list.
  for (auto d : {a, b}) {
    // The quiet setters write the references without any event; the empty journal later confirms
    // it.
    d->setParentQuietly(clip);
    d->setStageQuietly(clip->get_stage());
  }
  Journal j;
  j.watch(stage, {Event::ADDED, Event::ADDED_TO_STAGE});
  for (auto d : {a, b}) j.watch(d, {Event::ADDED, Event::ADDED_TO_STAGE});
  // a goes in before c, then b goes in front: b, a, c.
  clip->addChildAt(a, 0);
  clip->addChildAt(b, 0);
  EXPECT_EQ(clip->getChildIndex(b), 0);
  EXPECT_EQ(clip->getChildIndex(a), 1);
  // a is already in the list, so it moves to the front (a, b, c) and the count stays 3.
  clip->addChildAt(a, 0);  // a move, not an insertion
  EXPECT_EQ(clip->get_numChildren(), 3);
  EXPECT_EQ(clip->getChildAt(0), a);
  EXPECT_EQ(clip->getChildAt(2), c);
  // An index past the end gives nullptr here, while removeChildAt(3) in the error cases throws
  // RangeError.
  EXPECT_EQ(clip->getChildAt(3), nullptr);
  // No ADDED or ADDED_TO_STAGE fired, because each child already named clip as its parent.
  EXPECT_TRUE(j.lines.empty());

  // A child placed while the clip was off the stage gets the stage it lacked,
  // its own children too, still without events.
  auto late = named(Sprite::create(), "late");
  auto inner = named(Shape::create(), "inner");
  late->addChild(inner);
  // Only the parent is written here; late and inner are left without a stage.
  late->setParentQuietly(clip);
  j.watch(late, {Event::ADDED, Event::ADDED_TO_STAGE});
  j.watch(inner, {Event::ADDED, Event::ADDED_TO_STAGE});
  // Inserting late fills in the clip's stage for late and for its child inner.
  clip->addChildAt(late, 0);
  EXPECT_TRUE(j.lines.empty());
  EXPECT_EQ(late->get_stage(), stage);
  EXPECT_EQ(inner->get_stage(), stage);

  // A placed child that never entered the list leaves without events.
  auto ghost = Shape::create();
  ghost->setParentQuietly(clip);
  // ghost is not in the list yet names clip, so removeChild clears its parent without throwing.
  // Compare the "not a child" case, which throws #2025.
  clip->removeChild(ghost);
  EXPECT_EQ(ghost->get_parent(), nullptr);
}

// The child is the target, so first sees its removed event in capture and bubble. All of that
// happens before second's added event.
TEST(DisplayObjectContainer, ReparentingRemovesFromTheOldParentFirst) {
  auto first = named(Sprite::create(), "first");
  auto second = named(Sprite::create(), "second");
  auto child = named(Shape::create(), "child");
  first->addChild(child);
  Journal j;
  j.watch(first, {Event::REMOVED});
  j.watch(second, {Event::ADDED});
  second->addChild(child);
  EXPECT_EQ(first->get_numChildren(), 0);
  EXPECT_EQ(child->get_parent(), second);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"capture first removed", "bubble first removed",
                                               "capture second added", "bubble second added"}));
}

// Each case runs under SCOPED_TRACE, so a failure names the case.
TEST(DisplayObjectContainer, ErrorsCarryTheirClassAndMessage) {
  auto box = Sprite::create();
  auto inner = Sprite::create();
  box->addChild(inner);
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* expected;
  };
  const Case cases[] = {
      {"null child", [&] { box->addChild(nullptr); }, "openfl.errors.TypeError: Error #2007: Parameter child must be non-null."},
      {"itself", [&] { box->addChild(box); }, "openfl.errors.ArgumentError: Error #2024: An object cannot be added as a child of itself."},
      {"ancestor", [&] { inner->addChild(box); },
       "openfl.errors.ArgumentError: Error #2150: An object cannot be added as a child to one of it's children (or "
       "children's children, etc.)."},
      {"index", [&] { box->addChildAt(Shape::create(), 5); }, "openfl.errors.RangeError: Error #2006: The supplied index is out of bounds."},
      {"not a child", [&] { box->removeChild(Shape::create()); },
       "openfl.errors.ArgumentError: Error #2025: The supplied DisplayObject must be a child of the caller."},
      {"remove index", [&] { box->removeChildAt(3); }, "openfl.errors.RangeError: Error #2006: The supplied index is out of bounds."},
  };
  // EXPECT rather than ASSERT, so every case is checked even after one fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(messageOf(c.call), c.expected);
  }
}

// contains is true for the container itself and for deeper descendants. getChildIndex only knows
// direct children, so deep gives -1.
TEST(DisplayObjectContainer, LookupsAndContains) {
  auto box = Sprite::create();
  auto a = named(Shape::create(), "a");
  auto b = named(Sprite::create(), "b");
  auto deep = named(Shape::create(), "a");
  box->addChild(a);
  box->addChild(b);
  b->addChild(deep);
  EXPECT_EQ(box->getChildByName("a"), a);
  EXPECT_EQ(box->getChildByName("zz"), nullptr);
  EXPECT_TRUE(box->contains(deep));
  EXPECT_TRUE(box->contains(box));
  EXPECT_FALSE(b->contains(a));
  EXPECT_EQ(box->getChildIndex(deep), -1);
  // The same calls made by name through reflection, with Value arguments and results.
  EXPECT_EQ(runtime::callMethod(Value(box), "getChildAt", {Value(1)}).as<DisplayObject>(), b);
  EXPECT_EQ(runtime::getField(Value(box), "numChildren").intValue(), 2);
}

// get_matrix and get_colorTransform hand back copies. Edits reach the object only through the
// setters, and later edits to the copy do not.
TEST(DisplayObject, TransformIsReadAndWrittenByCopy) {
  auto s = Shape::create();
  auto m = s->get_transform()->get_matrix();
  m->translate(10, 0);
  EXPECT_EQ(s->get_x(), 0);
  s->get_transform()->set_matrix(m);
  EXPECT_EQ(s->get_x(), 10);
  m->translate(5, 0);
  EXPECT_EQ(s->get_x(), 10);
  auto ct = s->get_transform()->get_colorTransform();
  ct->alphaMultiplier = 0.25;
  s->get_transform()->set_colorTransform(ct);
  // alphaMultiplier in the colour transform sets the object's alpha.
  EXPECT_DOUBLE_EQ(s->get_alpha(), 0.25);
}

// With scaleX 2 and rotation 90: a = 2·cos 90 = 0, b = 2·sin 90 = 2, c = −1·sin 90 = −1.
TEST(DisplayObject, ScaleRotationAndTheMatrixAgree) {
  auto s = Shape::create();
  s->set_scaleX(2);
  s->set_rotation(90);
  const auto& m = s->getLocalMatrix();
  EXPECT_NEAR(m.a, 0, 1e-12);
  EXPECT_NEAR(m.b, 2, 1e-12);
  EXPECT_NEAR(m.c, -1, 1e-12);
  // Matrix (1, 0, 0, −3, 4, 5) reads back as scaleY −3 and rotation 0.
  s->setLocalMatrix({1, 0, 0, -3, 4, 5});
  EXPECT_DOUBLE_EQ(s->get_scaleY(), -3);
  EXPECT_DOUBLE_EQ(s->get_rotation(), 0);
  // The rotation is normalised on read, so 270 becomes −90.
  s->set_rotation(270);
  EXPECT_DOUBLE_EQ(s->get_rotation(), -90);
}

// Worked numbers: the shape's left edge lands at 100 + 2·5 = 110 on the stage, and its width at
// 2·20 = 40. Local point (1, 1) maps to x = 100 + 2·(5 + 1) = 112. Setting a width of 10 on a
// 20-wide drawing gives scaleX 0.5.
TEST(DisplayObject, BoundsWidthHeightAndCoordinates) {
  auto stage = Stage::create();
  auto box = Sprite::create();
  auto shape = Shape::create();
  stage->addChild(box);
  box->addChild(shape);
  shape->get_graphics()->beginFill(0xFF0000);
  shape->get_graphics()->drawRect(0, 0, 20, 10);
  shape->set_x(5);
  box->set_x(100);
  box->set_scaleX(2);
  EXPECT_DOUBLE_EQ(shape->get_width(), 20);
  EXPECT_DOUBLE_EQ(box->get_width(), 40);
  auto b = shape->getBounds(stage);
  EXPECT_TRUE(b->equals(openfl::geom::Rectangle::create(110, 0, 40, 10))) << b->toString();
  auto p = shape->localToGlobal(openfl::geom::Point::create(1, 1));
  EXPECT_DOUBLE_EQ(p->x, 112);
  auto back = shape->globalToLocal(p);
  EXPECT_DOUBLE_EQ(back->x, 1);
  shape->set_width(10);
  EXPECT_DOUBLE_EQ(shape->get_scaleX(), 0.5);
  EXPECT_EQ(box->get_root(), stage);
  EXPECT_EQ(stage->get_stage(), stage);
}

}  // namespace
