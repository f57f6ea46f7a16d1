// The GLSL sources of the GL renderer's programs, without their version line: the renderer
// puts "#version 330 core" or "#version 300 es" in front, per context, so one source serves
// desktop OpenGL, OpenGL ES and WebGL 2. The attribute locations are fixed in the sources and
// match the vertex layouts the passes set up (0 position, 1 normal or uv, 2 colour, 3-10 the
// per-instance data of GlInstances.h).
#pragma once

namespace engine::gl::shaders {

/// Lit, instanced meshes with the shadow lookup and distance fog (GlScenePass).
extern const char* const kMeshVs;
extern const char* const kMeshFs;
/// Depth only, instanced: the shadow map (GlShadowPass).
extern const char* const kDepthVs;
extern const char* const kDepthFs;
/// Coloured triangles with fog: line ribbons (GlScenePass) and the sky (GlSkyPass).
extern const char* const kLineVs;
extern const char* const kLineFs;
/// Screen-space quads, textured or coverage-masked (GlUiPass).
extern const char* const kUiVs;
extern const char* const kUiFs;
/// Screen-space quads in their plain colour (GlUiPass, with kUiVs): a software rasteriser runs
/// every branch of a shader, so plain quads in kUiFs would still pay for its texture lookup.
extern const char* const kUiPlainFs;

}  // namespace engine::gl::shaders
