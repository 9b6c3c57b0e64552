// libFuzzer target over the mascot's XML text asset, read into the text table
// as the scene reads it at start-up: any input ends in a table or in an error
// (the XML reader's or one of the table's own, always a string), without
// crashing, hanging or leaking. A table that was read holds, per category, an
// Int count and exactly that many String entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TextTable.h"
#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Reflection.h"

namespace {

const char* const kCategories[] = {"Uranai", "Serif", "Song", "Story", "Ten", "Voice"};

void checkTable(const runtime::Value& table) {
  for (const char* c : kCategories) {
    const runtime::Value count = runtime::getField(table, c);
    if (!count.isInt() || count.toInt() < 0) std::abort();
    const std::string prefix = std::string(c) + "_";
    for (std::int32_t i = 0; i < count.toInt(); ++i) {
      if (!runtime::getField(table, prefix + std::to_string(i)).isString()) std::abort();
    }
    if (!runtime::getField(table, prefix + std::to_string(count.toInt())).isNull()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  runtime::Array categories;
  for (const char* c : kCategories) categories.push(runtime::Value(c));
  runtime::Value table;
  try {
    TextTable::read(runtime::String(std::string(reinterpret_cast<const char*>(data), size)), categories, table);
  } catch (const runtime::Error& e) {
    if (!e.value().isString()) std::abort();
    return 0;
  }
  checkTable(table);
  return 0;
}
