#include "platform/render/gl/gl_shaders.h"

namespace pl::gl_shaders {

#define PL_INSTANCE_INPUTS                     \
    "layout(location = 4) in vec4 iRow0;\n"    \
    "layout(location = 5) in vec4 iRow1;\n"    \
    "layout(location = 6) in vec4 iRow2;\n"    \
    "layout(location = 7) in vec3 iNormal0;\n" \
    "layout(location = 8) in vec3 iNormal1;\n" \
    "layout(location = 9) in vec3 iNormal2;\n" \
    "layout(location = 10) in vec4 iColor;\n"  \
    "layout(location = 11) in vec2 iParams;\n" \
    "vec3 WorldOf(vec3 p) { vec4 q = vec4(p, 1.0); return vec3(dot(iRow0, q), dot(iRow1, q), dot(iRow2, q)); }\n"

// Lit meshes. Built in variants by SHADOWS (0, 1), FOG (0 none, 1 linear, 2 exponential, 3 exponential
// squared) and LIGHTS (0, 1: point and spot lights). The sun's N.L is taken per vertex: for flat-shaded faces
// (every face its own vertices, as the game's meshes are) that equals per-pixel lighting. The shadow term, the
// fog and the point and spot lights (up to kMaxLights, their count a uniform) are per pixel; without LIGHTS the
// world position and normal are not passed on, which keeps the software rasteriser's work per pixel down. Fog
// and the shadow fade go by view depth, which a perspective view's clip w is: the fragment stage takes it
// from gl_FragCoord.w rather than from an output of its own (each output costs the rasteriser's triangle
// setup on the main thread).
const char* const kLitVertex =
    "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 1) in vec3 aNormal;\n"
    "layout(location = 2) in vec4 aColor;\n" PL_INSTANCE_INPUTS R"(
uniform mat4 uViewProj;
uniform vec3 uToSun;
out vec4 vAlbedo;
out float vSun;
#if LIGHTS
out vec3 vWorld;
out vec3 vNormal;
#endif
#if SHADOWS
uniform mat4 uShadowMatrix;
uniform float uNormalOffset;
out vec3 vShadow;
#endif
void main() {
    vec3 world = WorldOf(aPosition);
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vAlbedo = aColor * iColor;
    vSun = max(dot(n, uToSun), 0.0);
#if LIGHTS
    vWorld = world;
    vNormal = n;
#endif
#if SHADOWS
    vShadow = (uShadowMatrix * vec4(world + n * uNormalOffset, 1.0)).xyz;
    if (iParams.x < 0.5) vShadow.z = -1.0;  // receives no shadows: the depth compare always passes
#endif
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* const kLitFragment = R"(
in vec4 vAlbedo;
in float vSun;
uniform vec3 uAmbient;
uniform vec3 uSunColor;
#if LIGHTS
in vec3 vWorld;
in vec3 vNormal;
#define MAX_LIGHTS 4
uniform int uLightCount;
uniform vec4 uLightPos[MAX_LIGHTS];    // xyz world position, w 1 / range^2
uniform vec4 uLightColor[MAX_LIGHTS];  // rgb colour x intensity
uniform vec4 uLightSpot[MAX_LIGHTS];   // xyz direction it shines along, w cos of half the cone (-2: a point light)
#endif
#if SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowDistance;
#endif
#if FOG
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // density, start, end
#endif
out vec4 fragColor;
void main() {
    float depth = 1.0 / gl_FragCoord.w;  // view depth (the camera's projection is a perspective one)
    float sun = vSun;
#if SHADOWS
    // Outside the map the border (depth 1) reads as lit; the last tenth of the distance fades out.
    float s = texture(uShadowMap, vec3(vShadow.xy, min(vShadow.z, 1.0)));
    float fade = clamp((uShadowDistance - depth) * (10.0 / uShadowDistance), 0.0, 1.0);
    sun *= mix(1.0, s, fade);
#endif
    vec3 light = uAmbient + uSunColor * sun;
#if LIGHTS
    {
        vec3 n = normalize(vNormal);
        for (int i = 0; i < uLightCount; ++i) {
            // The inverse square of the distance, brought smoothly to 0 at the range; a spot's cone edge
            // softens over its outer fifth.
            vec3 d = uLightPos[i].xyz - vWorld;
            float d2 = dot(d, d);
            float k = d2 * uLightPos[i].w;
            float fall = clamp(1.0 - k * k, 0.0, 1.0);
            fall = fall * fall / max(d2, 0.01);
            vec3 l = d * inversesqrt(max(d2, 1e-8));
            float edge = uLightSpot[i].w;
            float cone = smoothstep(edge, mix(edge, 1.0, 0.2), dot(-l, uLightSpot[i].xyz));
            light += uLightColor[i].rgb * (max(dot(n, l), 0.0) * fall * cone);
        }
    }
#endif
    vec3 c = vAlbedo.rgb * light;
#if FOG == 1
    float f = (depth - uFogParams.y) / max(uFogParams.z - uFogParams.y, 1e-4);
#elif FOG == 2
    float f = 1.0 - exp(-uFogParams.x * max(depth, 0.0));
#elif FOG == 3
    float x = uFogParams.x * max(depth, 0.0);
    float f = 1.0 - exp(-x * x);
#endif
#if FOG
    c = mix(c, uFogColor, clamp(f, 0.0, 1.0));
#endif
    fragColor = vec4(c, vAlbedo.a);
}
)";

const char* const kDepthVertex =
    "#version 330 core\n"
    "layout(location = 0) in vec3 aPosition;\n" PL_INSTANCE_INPUTS R"(
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * vec4(WorldOf(aPosition), 1.0); }
)";

const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// The outline shell: every vertex pushed outwards on screen along its hull normal by the outline's width.
const char* const kHullVertex =
    "#version 330 core\n"
    "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 3) in vec3 aHull;\n" PL_INSTANCE_INPUTS R"(
uniform mat4 uViewProj;
uniform vec2 uViewport;
flat out vec4 vColor;
void main() {
    vec4 clip = uViewProj * vec4(WorldOf(aPosition), 1.0);
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aHull);
    vec4 clipN = uViewProj * vec4(n, 0.0);
    // Screen-space direction in which the normal moves the projected point.
    vec2 dir = (clipN.xy - clip.xy * (clipN.w / clip.w)) * uViewport;
    float len = length(dir);
    dir = len > 1e-6 ? dir / len : vec2(0.0);
    clip.xy += dir * (2.0 * iParams.y / uViewport) * clip.w;
    vColor = iColor;
    gl_Position = clip;
}
)";

const char* const kHullFragment = R"(#version 330 core
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, 1.0); }
)";

// The sky: one triangle over the screen at the far plane; the far point of each pixel's ray is interpolated
// (the triangle has w = 1, so this is linear on screen; divided per pixel), so each pixel only normalises and
// blends.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProj;
out vec4 vFar;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vFar = uInverseViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec4 vFar;
uniform vec3 uCameraPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - uCameraPos);
    float t = smoothstep(-0.02, 0.55, dir.y);
    fragColor = vec4(mix(uHorizon, uZenith, t), 1.0);
}
)";

#undef PL_INSTANCE_INPUTS

}  // namespace pl::gl_shaders
