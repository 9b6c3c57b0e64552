/*
 * Defines registerLayerClasses, which names each runtime container type through a temporary
 * ClassBuilder and then has EReg and Xml register themselves.
 */
#include "runtime/RuntimeClasses.h"

#include "runtime/ClassBuilder.h"

#include "runtime/Containers.h"
#include "runtime/EReg.h"
#include "runtime/Reflection.h"
#include "runtime/Xml.h"

namespace runtime {

void registerLayerClasses() {
  ClassBuilder<Array>("Array");
  // Typed arrays get their own names, such as "Array<Int>" for IntArray.
  ClassBuilder<IntArray>("Array<Int>");
  ClassBuilder<FloatArray>("Array<Float>");
  ClassBuilder<Anon>("Dynamic");
  ClassBuilder<StringMap>("StringMap");
  ClassBuilder<IntMap>("IntMap");
  ClassBuilder<ObjectMap>("ObjectMap");
  ClassBuilder<List>("List");
  ClassBuilder<Date>("Date");
  ClassBuilder<Function>("Function");
  EReg::registerClass();
  Xml::registerClass();
}

}  // namespace runtime
