/*
 * Creates byte arrays and turns lime bytes into them; registration declares lime bytes as the base
 * class.
 */
#include "openfl/utils/ByteArray.h"

#include "runtime/ClassBuilder.h"

namespace openfl::utils {

using runtime::Ref;

Ref<ByteArray> ByteArray::create() { return runtime::make<ByteArray>(); }

Ref<ByteArray> ByteArray::fromBytes(const Ref<lime::utils::Bytes>& bytes) {
  if (!bytes) return nullptr;
  if (auto array = std::dynamic_pointer_cast<ByteArray>(bytes)) return array;
  auto array = create();
  // Any other Bytes gets a new ByteArray whose data is assigned from the source's.
  array->data = bytes->data;
  return array;
}

void ByteArray::registerClass() {
  runtime::ClassBuilder<ByteArray>("openfl.utils.ByteArray")
      .base<lime::utils::Bytes>()
      .constructor(&ByteArray::create)
      .staticMethod("fromBytes", &ByteArray::fromBytes);
}

}  // namespace openfl::utils
