/*
 * Keeps one process-wide registry of kept surfaces: a list ordered from least to most recently
 * drawn, their total bytes, the budget and a frame counter. hold drops the oldest surfaces not
 * drawn this frame until the new one fits, then counts it or holds it uncounted. use stamps the
 * current frame and moves the surface to the back. nextFrame makes earlier surfaces droppable.
 */
#include "openfl/_internal/renderer/cairo/KeptSurface.h"

namespace openfl::_internal::renderer::cairo {

namespace {

// Drawing runs on the main thread only.
struct Kept {
  std::list<KeptSurface*> byUse;  // least recently drawn first
  std::size_t bytes = 0;
  std::size_t budget = KeptSurface::kMaxBytes;
  std::uint64_t frame = 1;
};

// Never destroyed: kept surfaces held by statics (the shared tinted copies)
// go at exit after every ordinary static.
Kept& registry() {
  static Kept* k = new Kept;
  return *k;
}

// Non-image surfaces count as zero bytes; a stride of 400 and a height of 100 count 40000.
std::size_t bytesOf(cairo_surface_t* surface) {
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return 0;
  return static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
         static_cast<std::size_t>(cairo_image_surface_get_height(surface));
}

}  // namespace

KeptSurface::~KeptSurface() { reset(); }

void KeptSurface::forget() {
  if (kept_) {
    Kept& k = registry();
    k.byUse.erase(at_);
    k.bytes -= bytes_;
  }
  kept_ = false;
  bytes_ = 0;
}

void KeptSurface::reset() {
  forget();
  surface_.reset();
}

void KeptSurface::hold(SurfacePtr surface) {
  reset();
  if (!surface) return;
  Kept& k = registry();
  const std::size_t bytes = bytesOf(surface.get());
  // The list stays ordered by frame, so a front drawn this frame means no older surface remains; a
  // surface larger than the whole budget drops nothing.
  while (bytes <= k.budget && k.bytes + bytes > k.budget && !k.byUse.empty() && k.byUse.front()->frame_ != k.frame) {
    // reset erases the front from the list, so each turn advances.
    k.byUse.front()->reset();
  }
  surface_ = std::move(surface);
  frame_ = k.frame;
  // With kept_ false, forget leaves the list and byte count untouched.
  if (k.bytes + bytes > k.budget) return;
  bytes_ = bytes;
  kept_ = true;
  k.bytes += bytes;
  at_ = k.byUse.insert(k.byUse.end(), this);
}

cairo_surface_t* KeptSurface::make(int width, int height) {
  hold(createImageSurface(CAIRO_FORMAT_ARGB32, width, height));
  return surface_.get();
}

void KeptSurface::use() {
  if (!kept_) return;
  Kept& k = registry();
  frame_ = k.frame;
  // splice moves the node itself, so at_ stays valid.
  k.byUse.splice(k.byUse.end(), k.byUse, at_);
}

void KeptSurface::nextFrame() { ++registry().frame; }
std::size_t KeptSurface::bytesKept() { return registry().bytes; }
std::size_t KeptSurface::budget() { return registry().budget; }
void KeptSurface::setBudget(std::size_t bytes) { registry().budget = bytes; }

}  // namespace openfl::_internal::renderer::cairo
