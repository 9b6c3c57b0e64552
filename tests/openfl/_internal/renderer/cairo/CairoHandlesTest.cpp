/*
 * Tests two helpers over cairo. createImageSurface raises a runtime::Error naming the requested
 * size and cairo's status text when cairo cannot make the surface, instead of returning an error
 * surface. SaveGuard restores the context state it saved when its scope ends, including when the
 * scope is left by a throw. kMaxSurfaceSide is the largest side accepted: the failing message
 * shows that one more gives 32768.
 */
#include "openfl/_internal/renderer/cairo/CairoHandles.h"

#include <gtest/gtest.h>

#include "runtime/Error.h"

namespace cairo = openfl::_internal::renderer::cairo;

namespace {

// Returns the runtime::Error message, or "(no error)" so that a missing throw shows up as a
// mismatched string; other exception types pass through.
std::string errorOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const runtime::Error& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(CairoHandles, ASurfaceCairoCannotMakeRaisesInsteadOfHandingOutAnErrorSurface) {
  EXPECT_EQ(errorOf([] { cairo::createImageSurface(CAIRO_FORMAT_ARGB32, cairo::kMaxSurfaceSide + 1, 10); }),
            "Could not create a 32768 x 10 image surface: invalid value (typically too big) for the size of the "
            "input (surface, pattern, etc.)");
  // Only the first 40 characters, the size part, are compared, so cairo's status text for a
  // negative height is not pinned down.
  EXPECT_EQ(errorOf([] { cairo::createImageSurface(CAIRO_FORMAT_ARGB32, 10, -1); }).substr(0, 40),
            "Could not create a 10 x -1 image surface");
  // A side of exactly kMaxSurfaceSide still succeeds and has pixel data, which fixes the limit as
  // inclusive.
  auto largest = cairo::createImageSurface(CAIRO_FORMAT_A8, cairo::kMaxSurfaceSide, 1);
  EXPECT_NE(cairo_image_surface_get_data(largest.get()), nullptr);
}

TEST(CairoHandles, SaveGuardRestoresOnAThrow) {
  auto surface = cairo::createImageSurface(CAIRO_FORMAT_ARGB32, 4, 4);
  auto cr = cairo::createContext(surface.get());
  try {
    cairo::SaveGuard saved(cr.get());
    cairo_translate(cr.get(), 5, 5);
    throw std::runtime_error("drawing failed");
  } catch (const std::runtime_error&) {
  }
  cairo_matrix_t m;
  cairo_get_matrix(cr.get(), &m);
  // The translation made inside the guarded scope is undone, so the matrix offset is back at 0.
  EXPECT_EQ(m.x0, 0);
  // One restore too many would have put the context in an error state.
  EXPECT_EQ(cairo_status(cr.get()), CAIRO_STATUS_SUCCESS);
}

}  // namespace
