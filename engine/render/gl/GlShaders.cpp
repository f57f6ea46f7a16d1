/*
 * Holds the shader text for meshes, shadow depth, lines and UI quads as constant strings, to be
 * compiled in vertex and fragment pairs. Within a pair, each input the fragment stage reads must
 * match a vertex output in name and type, and callers set the uniforms by name. The mesh and line
 * pairs both pass clip-space w on as the fog distance and use the same fog curve, so a change to
 * one must be made in the other for them to fade alike.
 */
#include "engine/render/gl/GlShaders.h"

namespace engine::gl::shaders {

// Light is worked out per vertex (the shapes are low-poly and flat-faced where it matters, and on
// a software rasteriser the fragments are the frame's cost): the fragment shader only looks up
// the shadow and adds the fog.
const char* const kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iNormal0;  // w: 1 lit, 0 unlit
layout(location = 8) in vec4 iNormal1;
layout(location = 9) in vec4 iNormal2;
layout(location = 10) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;  // orthographic: w stays 1, so the map position interpolates as is
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
out vec3 vBase;    // colour in shadow (ambient only), or the plain colour when unlit
out vec3 vDirect;  // what the sun adds where it is not shadowed
out float vAlpha;
out vec3 vShadowPos;
out float vDepth;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vec4 color = aColor * iColor;
    vAlpha = color.a;
    if (iNormal0.w > 0.5) {
        vec3 n = normalize(mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz) * aNormal);
        float ndl = max(dot(n, uToLight), 0.0);
        vBase = color.rgb * mix(uGround, uSky, n.y * 0.5 + 0.5);
        vDirect = color.rgb * uLightColor * ndl;
    } else {
        vBase = color.rgb;
        vDirect = vec3(0.0);
    }
    vShadowPos = (uShadowViewProj * world).xyz * 0.5 + 0.5;
    gl_Position = uViewProj * world;
    vDepth = gl_Position.w;
}
)";

// Shadow dims only the sun's share: with strength 0.6 and visibility 0.25, 1 - 0.6 * 0.75 leaves
// 55% of vDirect. Unlit or turned-away surfaces have no vDirect and skip the lookup, and points
// outside the map count as lit. Fog is squared to come in slowly: a start of 50 and an end of 150
// give uFog (50, 0.01), so depth 100 yields 0.5, then 0.25. GLSL ES has no default precision for
// sampler2DShadow, so that line must stay.
const char* const kMeshFs = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vBase;
in vec3 vDirect;
in float vAlpha;
in vec3 vShadowPos;
in float vDepth;
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, 1 / (end - start)
out vec4 fragColor;

float Visibility() {
    vec3 p = vShadowPos;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One filtered lookup compares the 2x2 nearest texels: soft enough edges at a quarter of the
    // cost of four taps on a software rasteriser.
    return texture(uShadowMap, vec3(p.xy, p.z - 0.0008));
}

void main() {
    vec3 color = vBase;
    if (vDirect.r + vDirect.g + vDirect.b > 0.0) {
        float vis = uShadowOn > 0.5 ? Visibility() : 1.0;
        color += vDirect * (1.0 - uShadowStrength * (1.0 - vis));
    }
    float fog = clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog * fog), vAlpha);
}
)";

// Takes the same position and model locations as kMeshVs, so both can draw from the same vertex
// arrays and instance data.
const char* const kDepthVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0));
}
)";

// The body is empty because the rasteriser writes the depth itself.
const char* const kDepthFs = R"(
precision mediump float;
void main() {}
)";

// Positions get no model matrix, so they must already be in the space uViewProj expects.
const char* const kLineVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
out float vDepth;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vDepth = gl_Position.w;
}
)";

// A uFog of (0, 0) turns fog off, since the product is then 0 at every depth.
const char* const kLineFs = R"(
precision highp float;
in vec4 vColor;
in float vDepth;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
    float fog = clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(vColor.rgb, uFogColor, fog * fog), vColor.a);
}
)";

// Maps pixels to clip space: on an 800 pixel wide screen, x = 200 becomes 0.25 * 2 - 1 = -0.5.
const char* const kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Masked modes take only coverage from the texture: a colour alpha of 0.8 at coverage 0.5 gives
// 0.4.
const char* const kUiFs = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;  // 1 texture, 2 coverage in the texture's alpha, 3 in its red
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    fragColor = uMode == 1 ? vColor * t : vec4(vColor.rgb, vColor.a * (uMode == 3 ? t.r : t.a));
}
)";

const char* const kUiPlainFs = R"(
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

}  // namespace engine::gl::shaders
