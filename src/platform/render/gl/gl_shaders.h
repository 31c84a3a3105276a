#pragma once
// The GLSL sources of the GL renderer's programs (GLSL 3.30 core). The lit pair has no #version line: the
// renderer prefixes it with the version and its SHADOWS, FOG and LIGHTS defines. Per-instance inputs (locations 4..11)
// follow GlInstance.
namespace pl::gl_shaders {

inline constexpr int kMaxLights = 4;  // point and spot lights per frame; MAX_LIGHTS in kLitFragment

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kHullVertex;
extern const char* const kHullFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace pl::gl_shaders
