#pragma once
// Owners of FreeType's handles: a face goes before the library it was made
// with, so an owner of both declares the library first.
#include <ft2build.h>
#include FT_FREETYPE_H

#include "runtime/CHandle.h"

namespace lime::text {

using FreeTypeLibrary = runtime::CHandle<FT_LibraryRec_, FT_Done_FreeType>;
using FreeTypeFace = runtime::CHandle<FT_FaceRec_, FT_Done_Face>;

}  // namespace lime::text
