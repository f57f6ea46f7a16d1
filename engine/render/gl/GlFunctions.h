// The OpenGL entry points the renderer uses, loaded at run time through the platform's
// GetProcAddress. The list is kept to what OpenGL 3.3 core and OpenGL ES 3.0 / WebGL 2 both
// offer, so the same drawing code runs on desktops, phones and the web. Only files under
// engine/render/gl include this header.
#pragma once

#ifdef __EMSCRIPTEN__
// WebGL 2 is OpenGL ES 3.0: its header gives the same types and constants. The entry points are
// still reached through the loaded pointers below, so the header must not declare its own.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

#define SLINGSLICE_GL_FUNCTIONS(X)                                   \
    X(PFNGLGETSTRINGPROC, glGetString)                               \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                           \
    X(PFNGLGETERRORPROC, glGetError)                                 \
    X(PFNGLVIEWPORTPROC, glViewport)                                 \
    X(PFNGLSCISSORPROC, glScissor)                                   \
    X(PFNGLCLEARCOLORPROC, glClearColor)                             \
    X(PFNGLCLEARPROC, glClear)                                       \
    X(PFNGLENABLEPROC, glEnable)                                     \
    X(PFNGLDISABLEPROC, glDisable)                                   \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)               \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                               \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                               \
    X(PFNGLCULLFACEPROC, glCullFace)                                 \
    X(PFNGLFRONTFACEPROC, glFrontFace)                               \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                       \
    X(PFNGLCOLORMASKPROC, glColorMask)                               \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                   \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                   \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)             \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                             \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                             \
    X(PFNGLBUFFERDATAPROC, glBufferData)                             \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                       \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                       \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)           \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)   \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)           \
    X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f)                     \
    X(PFNGLCREATESHADERPROC, glCreateShader)                         \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                         \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                       \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                           \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                 \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                         \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                       \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                         \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                           \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                         \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)               \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                       \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                             \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)             \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                               \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                               \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                               \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                               \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                               \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                 \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                           \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                           \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                             \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                       \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                       \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                     \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                           \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                   \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                   \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)         \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)     \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)             \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                           \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                             \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                             \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)       \
    X(PFNGLREADPIXELSPROC, glReadPixels)                             \
    X(PFNGLFLUSHPROC, glFlush)                                       \
    X(PFNGLFINISHPROC, glFinish)

// Entry points some contexts lack (WebGL 2 hands out no program binaries): null when absent.
#define SLINGSLICE_GL_OPTIONAL_FUNCTIONS(X)          \
    X(PFNGLGETPROGRAMBINARYPROC, glGetProgramBinary) \
    X(PFNGLPROGRAMBINARYPROC, glProgramBinary)       \
    X(PFNGLPROGRAMPARAMETERIPROC, glProgramParameteri)

namespace engine::gl {

#define SLINGSLICE_GL_DECLARE(type, name) extern type name;
SLINGSLICE_GL_FUNCTIONS(SLINGSLICE_GL_DECLARE)
SLINGSLICE_GL_OPTIONAL_FUNCTIONS(SLINGSLICE_GL_DECLARE)
#undef SLINGSLICE_GL_DECLARE

using GetProcAddress = void* (*)(const char* name);

/// Loads every entry point; false (with the first missing name in `missing`) when one is absent.
/// The optional ones are loaded where there are, left null elsewhere.
bool LoadFunctions(GetProcAddress getProc, const char** missing);

}  // namespace engine::gl
