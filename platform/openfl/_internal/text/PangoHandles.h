#pragma once
// Owners of Pango's and GLib's handles: GObjects (contexts, layouts, fonts,
// font maps), font descriptions, attribute lists, layout iterators, glyph
// strings, font metrics and g_malloc'ed memory. Each is released by its own
// free function when its owner goes, a throw included.
#include <glib-object.h>
#include <pango/pango.h>

#include "runtime/CHandle.h"

namespace openfl::_internal::text {

template <class T>
using GObjectPtr = runtime::CHandle<T, g_object_unref>;

// A new owner of `object` taking its own reference (for objects that belong to someone else).
template <class T>
GObjectPtr<T> retain(T* object) {
  return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

using FontDescriptionPtr = runtime::CHandle<PangoFontDescription, pango_font_description_free>;
using AttrListPtr = runtime::CHandle<PangoAttrList, pango_attr_list_unref>;
using LayoutIterPtr = runtime::CHandle<PangoLayoutIter, pango_layout_iter_free>;
using GlyphStringPtr = runtime::CHandle<PangoGlyphString, pango_glyph_string_free>;
using FontMetricsPtr = runtime::CHandle<PangoFontMetrics, pango_font_metrics_unref>;
template <class T>
using GMemoryPtr = runtime::CHandle<T, g_free>;

}  // namespace openfl::_internal::text
