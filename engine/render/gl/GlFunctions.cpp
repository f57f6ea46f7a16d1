/*
 * Defines the entry-point pointers and fills them by expanding the header's function lists through
 * different macros, so a name added to a list is defined and loaded without edits here.
 */
#include "engine/render/gl/GlFunctions.h"

namespace engine::gl {

#define SLINGSLICE_GL_DEFINE(type, name) type name = nullptr;
SLINGSLICE_GL_FUNCTIONS(SLINGSLICE_GL_DEFINE)
SLINGSLICE_GL_OPTIONAL_FUNCTIONS(SLINGSLICE_GL_DEFINE)
#undef SLINGSLICE_GL_DEFINE

bool LoadFunctions(GetProcAddress getProc, const char** missing) {
#define SLINGSLICE_GL_LOAD(type, name)             \
    name = reinterpret_cast<type>(getProc(#name)); \
    if (!name) {                                   \
        if (missing) *missing = #name;             \
        return false;                              \
    }
    // Returns at the first absent name, leaving the pointers before it set and the later ones
    // untouched.
    SLINGSLICE_GL_FUNCTIONS(SLINGSLICE_GL_LOAD)
#undef SLINGSLICE_GL_LOAD
#define SLINGSLICE_GL_LOAD_OPTIONAL(type, name) name = reinterpret_cast<type>(getProc(#name));
    SLINGSLICE_GL_OPTIONAL_FUNCTIONS(SLINGSLICE_GL_LOAD_OPTIONAL)
#undef SLINGSLICE_GL_LOAD_OPTIONAL
    return true;
}

}  // namespace engine::gl
