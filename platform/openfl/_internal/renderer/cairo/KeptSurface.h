#pragma once
// A surface the renderer keeps from one frame to the next: a colour-
// transformed copy of a bitmap, a kept layer, a filter's input or result.
// Every kept surface of the process counts against one budget of bytes, so
// that a pack repeating a big picture or a filtered object cannot multiply
// them. A surface is kept when the budget has room for it; making room drops
// the surfaces drawn least recently, never one drawn in the current frame
// (it may be in use further up the drawing). A surface that finds no room is
// held for its one use only and made again the next time: a full cache drops
// and recomputes, and never grows past its budget.
//
// A new kind of kept surface (a per-object cache) holds its surface in one of
// these, calls use() whenever it draws with a surface it kept, and after each
// use resets one that is not kept().
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <list>

#include "openfl/_internal/renderer/cairo/CairoHandles.h"

namespace openfl::_internal::renderer::cairo {

class KeptSurface {
 public:
  // 256 MB: two frames of the largest size a surface may have, and far above
  // a real scene's few layers the size of its window.
  static constexpr std::size_t kMaxBytes = std::size_t{256} << 20;

  KeptSurface() = default;
  ~KeptSurface();
  KeptSurface(const KeptSurface&) = delete;
  KeptSurface& operator=(const KeptSurface&) = delete;

  // What it holds; null when it holds nothing or the budget dropped it.
  cairo_surface_t* get() const { return surface_.get(); }
  explicit operator bool() const { return surface_ != nullptr; }
  // Holds `surface` (an image surface), kept when the budget has room.
  void hold(SurfacePtr surface);
  // Holds a new cleared ARGB32 surface of width x height and returns it.
  cairo_surface_t* make(int width, int height);
  // Whether what it holds counts as kept; a surface held for its one use is not.
  bool kept() const { return kept_; }
  // Marks it drawn in the current frame, so that no surface made in this
  // frame drops it.
  void use();
  void reset();

  // A new frame begins: surfaces drawn before it may be dropped for room.
  static void nextFrame();
  // Bytes kept now, and the budget in force (kMaxBytes unless set). For tests.
  static std::size_t bytesKept();
  static std::size_t budget();
  static void setBudget(std::size_t bytes);

 private:
  void forget();

  SurfacePtr surface_;
  std::size_t bytes_ = 0;
  bool kept_ = false;
  std::uint64_t frame_ = 0;
  std::list<KeptSurface*>::iterator at_;
};

}  // namespace openfl::_internal::renderer::cairo
