#pragma once
// The display platform's byte array: lime bytes under the display layer's name.
#include "lime/utils/Bytes.h"

namespace openfl::utils {

class ByteArray : public lime::utils::Bytes {
 public:
  static runtime::Ref<ByteArray> create();
  // The same object when it already is a byte array, a byte array holding a
  // copy of the bytes otherwise; null for null.
  static runtime::Ref<ByteArray> fromBytes(const runtime::Ref<lime::utils::Bytes>& bytes);
  static void registerClass();
};

}  // namespace openfl::utils
