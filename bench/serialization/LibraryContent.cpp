/*
 * Registers reflection metadata for the generated library's classes and enums under "bench."
 * names: each class with its fields (and Symbol as base of Sprite and Shape), each enum with its
 * constructors. makeLibrary looks up both enums in the registry by these names, so this must run
 * before it.
 */
#include "serialization/LibraryContent.h"

#include "runtime/ClassBuilder.h"

namespace bench {

void registerClasses() {
  runtime::ClassBuilder<Matrix>("bench.Matrix")
      .field("a", &Matrix::a)
      .field("b", &Matrix::b)
      .field("c", &Matrix::c)
      .field("d", &Matrix::d)
      .field("tx", &Matrix::tx)
      .field("ty", &Matrix::ty);
  runtime::ClassBuilder<Symbol>("bench.Symbol").field("className", &Symbol::className).field("id", &Symbol::id);
  runtime::ClassBuilder<Sprite>("bench.Sprite")
      .base<Symbol>()
      .field("baseClassName", &Sprite::baseClassName)
      .field("frames", &Sprite::frames);
  runtime::ClassBuilder<Shape>("bench.Shape").base<Symbol>().field("commands", &Shape::commands);
  runtime::ClassBuilder<Frame>("bench.Frame").field("label", &Frame::label).field("objects", &Frame::objects);
  runtime::ClassBuilder<FrameObject>("bench.FrameObject")
      .field("id", &FrameObject::id)
      .field("depth", &FrameObject::depth)
      .field("name", &FrameObject::name)
      .field("matrix", &FrameObject::matrix)
      .field("type", &FrameObject::type)
      .field("visible", &FrameObject::visible);
  runtime::ClassBuilder<Library>("bench.Library")
      .field("frameRate", &Library::frameRate)
      .field("root", &Library::root)
      .field("symbols", &Library::symbols);
  // The numbers match the argument counts makeLibrary passes, for example four coordinates to
  // CurveTo; EndFill is created with no arguments.
  runtime::EnumBuilder("bench.ShapeCommand")
      .constructor("BeginFill", 2)
      .constructor("LineStyle", 3)
      .constructor("MoveTo", 2)
      .constructor("LineTo", 2)
      .constructor("CurveTo", 4)
      .constructor("EndFill");
  // makeLibrary creates a FrameObjectType by index with pick(3), which yields 0 to 2, so exactly
  // three constructors are needed here.
  runtime::EnumBuilder("bench.FrameObjectType").constructor("CREATE").constructor("UPDATE").constructor("DESTROY");
}

}  // namespace bench
