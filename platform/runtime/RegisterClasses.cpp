/*
 * Builds one ClassBuilder per runtime container type under its name, then calls registerEReg;
 * registerLayerClasses builds the same names.
 */
#include "runtime/EReg.h"
#include "runtime/Runtime.h"

namespace runtime {

void registerClasses() {
  ClassBuilder<Array>("Array");
  ClassBuilder<IntArray>("Array<Int>");
  ClassBuilder<FloatArray>("Array<Float>");
  ClassBuilder<Anon>("Dynamic");
  ClassBuilder<StringMap>("StringMap");
  ClassBuilder<IntMap>("IntMap");
  ClassBuilder<ObjectMap>("ObjectMap");
  ClassBuilder<List>("List");
  ClassBuilder<Date>("Date");
  ClassBuilder<Function>("Function");
  registerEReg();
}

}  // namespace runtime
