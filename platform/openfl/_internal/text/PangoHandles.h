#pragma once
// Owners of Pango's and GLib's handles: GObjects (contexts, layouts, fonts,
// font maps), font descriptions, attribute lists, layout iterators, glyph
// strings, font metrics and g_malloc'ed memory. Each is released by its own
// free function when its owner goes, a throw included.
#include <glib-object.h>
#include <pango/pango.h>

#include <memory>

namespace openfl::_internal::text {

struct GObjectDeleter {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

// A new owner of `object` taking its own reference (for objects that belong to someone else).
template <class T>
GObjectPtr<T> retain(T* object) {
  return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

struct FontDescriptionDeleter {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
struct AttrListDeleter {
  void operator()(PangoAttrList* a) const { pango_attr_list_unref(a); }
};
struct LayoutIterDeleter {
  void operator()(PangoLayoutIter* i) const { pango_layout_iter_free(i); }
};
struct GlyphStringDeleter {
  void operator()(PangoGlyphString* g) const { pango_glyph_string_free(g); }
};
struct FontMetricsDeleter {
  void operator()(PangoFontMetrics* m) const { pango_font_metrics_unref(m); }
};
struct GFreeDeleter {
  void operator()(gpointer p) const { g_free(p); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;
using AttrListPtr = std::unique_ptr<PangoAttrList, AttrListDeleter>;
using LayoutIterPtr = std::unique_ptr<PangoLayoutIter, LayoutIterDeleter>;
using GlyphStringPtr = std::unique_ptr<PangoGlyphString, GlyphStringDeleter>;
using FontMetricsPtr = std::unique_ptr<PangoFontMetrics, FontMetricsDeleter>;
template <class T>
using GMemoryPtr = std::unique_ptr<T, GFreeDeleter>;

}  // namespace openfl::_internal::text
