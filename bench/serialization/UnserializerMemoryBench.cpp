// What decoded values cost in memory: for a few kinds of text, the peak heap
// while reading (the reader's caches included) and the heap the value keeps
// once the reader is gone, both in bytes per byte of text; and for generated
// large symbol libraries (the kinds a crafted file takes), the peak while
// decoding the library and the peak while building its root clip, which the
// creation and drawing budgets bound whatever the library multiplies. Heap bytes are
// counted by replacing the global allocation functions, with each block
// counted at its usable size.
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "ProgramClasses.h"
#include "lime/utils/Log.h"
#include "openfl/_internal/swf/GeneratedLibraries.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/display/Sprite.h"
#include "runtime/Serializer.h"
#include "runtime/String.h"
#include "runtime/Value.h"
#include "serialization/LibraryContent.h"
#include "serialization/Unserializer.h"

namespace {

std::atomic<std::size_t> gInUse{0};
std::atomic<std::size_t> gPeak{0};

void* allocate(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  std::size_t now = gInUse += malloc_usable_size(p);
  std::size_t peak = gPeak.load();
  while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void release(void* p) noexcept {
  if (!p) return;
  gInUse -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

void measure(const char* name, const std::string& text) {
  runtime::String source(text);
  std::size_t before = gInUse.load();
  gPeak = before;
  runtime::Value value;
  {
    auto reader = serialization::Unserializer::create(source);
    value = reader->unserialize();
  }
  std::size_t peak = gPeak.load() - before;
  std::size_t kept = gInUse.load() - before;
  double bytes = static_cast<double>(text.size());
  std::printf("%-26s %10.2f MB %12.1f %12.1f\n", name, bytes / 1e6, peak / bytes, kept / bytes);
  value = runtime::Value();
}

// Peaks above the heap in use before each step, in bytes per byte of text
// and in megabytes.
void measureLibrary(const char* name, const std::string& text) {
  using openfl::_internal::swf::SWFLite;
  const double bytes = static_cast<double>(text.size());
  runtime::String source(text);
  std::size_t before = gInUse.load();
  gPeak = before;
  auto library = SWFLite::unserialize(source);
  const std::size_t readPeak = gPeak.load() - before;
  before = gInUse.load();
  gPeak = before;
  auto clip = library->createMovieClip(runtime::String());
  const std::size_t buildPeak = gPeak.load() - before;
  std::printf("%-26s %10.2f MB %12.1f %10.1f MB %12.1f\n", name, bytes / 1e6, readPeak / bytes, buildPeak / 1e6,
              buildPeak / bytes);
}

}  // namespace

int main() {
  registerProgramClasses();
  bench::registerClasses();
  std::string library = runtime::Serializer::run(runtime::Value(bench::makeLibrary(6000)));
  std::string smallObjects = "a" + repeat("oy4:namey5:labely1:xi12y1:yd1.5g", 400000) + "h";
  std::string deepArrays = "a" + repeat(std::string(500, 'a') + std::string(500, 'h'), 5000) + "h";
  std::printf("%-26s %13s %12s %12s\n", "text", "size", "peak B/B", "kept B/B");
  measure("symbol-library-like", library);
  measure("small anonymous objects", smallObjects);
  measure("deep arrays", deepArrays);

  namespace generated = bench::libraries;
  lime::utils::Log::setSink([](const std::string&) {});  // the budgets' warnings
  std::printf("\n%-26s %13s %12s %13s %12s\n", "library", "size", "read B/B", "build peak", "build B/B");
  measureLibrary("100k creations", generated::manyCreates(100000));
  measureLibrary("doubling, 40 levels", generated::doubling(40));
  measureLibrary("500k glyphs of 2000 cmds", generated::longGlyphRun(500000, 2000));
  measureLibrary("shape of 3M commands", generated::bigShape(3000000));
  return 0;
}
