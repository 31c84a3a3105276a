/*
 * Draws a frame: the 3D view of one camera, then the screen UI over it at full output size. Render
 * collects the scene into list_, and DrawView culls and sorts it, packs the instance data of its
 * mesh passes into one buffer and draws shadow map, opaque meshes, outlines, sky, blended meshes,
 * particles and world canvases in that order. A batch is a run of that buffer with the same mesh,
 * drawn by one instanced call. The passes share GL state, so many lines exist to set or restore
 * what a neighbouring pass relies on. Init must succeed first; until then Render only resets the
 * statistics.
 */
#include "platform/render/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/outline.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/render_settings.h"
#include "platform/render/gl/shadow_projection.h"

namespace pl {
namespace {

// --- shaders ----------------------------------------------------------------------------------------------

#define PL_INSTANCE_INPUTS                        \
    "layout(location = 4) in vec4 iRow0;\n"       \
    "layout(location = 5) in vec4 iRow1;\n"       \
    "layout(location = 6) in vec4 iRow2;\n"       \
    "layout(location = 7) in vec3 iNormal0;\n"    \
    "layout(location = 8) in vec3 iNormal1;\n"    \
    "layout(location = 9) in vec3 iNormal2;\n"    \
    "layout(location = 10) in vec4 iColor;\n"     \
    "layout(location = 11) in vec2 iParams;\n"    \
    "vec3 WorldOf(vec3 p) { vec4 q = vec4(p, 1.0); return vec3(dot(iRow0, q), dot(iRow1, q), dot(iRow2, q)); }\n"

// Lit meshes. Built in variants by SHADOWS (0, 1) and FOG (0 none, 1 linear, 2 exponential, 3 exponential
// squared). Lighting is evaluated per vertex: for flat-shaded faces (every face its own vertices, as the
// game's meshes are) that equals per-pixel lighting; only the shadow term and the fog are per pixel. Fog and
// the shadow fade go by view depth.
const char* kLitVertex = "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 1) in vec3 aNormal;\n"
    "layout(location = 2) in vec4 aColor;\n"
    PL_INSTANCE_INPUTS R"(
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform vec3 uAmbient;
uniform vec3 uSunColor;
uniform vec3 uToSun;
out vec3 vAmbient;
out vec4 vDirect;
out float vDepth;
#if SHADOWS
uniform mat4 uShadowMatrix;
uniform float uNormalOffset;
out vec3 vShadow;
#endif
void main() {
    vec3 world = WorldOf(aPosition);
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vec4 albedo = aColor * iColor;
    vAmbient = albedo.rgb * uAmbient;
    vDirect = vec4(albedo.rgb * uSunColor * max(dot(n, uToSun), 0.0), albedo.a);
    vDepth = dot(world - uCameraPos, uCameraForward);
#if SHADOWS
    vShadow = (uShadowMatrix * vec4(world + n * uNormalOffset, 1.0)).xyz;
    if (iParams.x < 0.5) vShadow.z = -1.0;  // receives no shadows: the depth compare always passes
#endif
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Adds the ambient part unshadowed and scales only the direct part by the shadow term. The compare
// depth is capped at 1 so that points beyond the light's far plane still pass against the border.
// With a shadow distance of 50 the fade is 1 up to depth 45, 0.5 at 47.5 and 0 from 50 on. Linear
// fog may leave 0..1 before the final clamp, which covers all three modes.
const char* kLitFragment = R"(
in vec3 vAmbient;
in vec4 vDirect;
in float vDepth;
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
    vec3 direct = vDirect.rgb;
#if SHADOWS
    // Outside the map the border (depth 1) reads as lit; the last tenth of the distance fades out.
    float s = texture(uShadowMap, vec3(vShadow.xy, min(vShadow.z, 1.0)));
    float fade = clamp((uShadowDistance - vDepth) * (10.0 / uShadowDistance), 0.0, 1.0);
    direct *= mix(1.0, s, fade);
#endif
    vec3 c = vAmbient + direct;
#if FOG == 1
    float f = (vDepth - uFogParams.y) / max(uFogParams.z - uFogParams.y, 1e-4);
#elif FOG == 2
    float f = 1.0 - exp(-uFogParams.x * max(vDepth, 0.0));
#elif FOG == 3
    float x = uFogParams.x * max(vDepth, 0.0);
    float f = 1.0 - exp(-x * x);
#endif
#if FOG
    c = mix(c, uFogColor, clamp(f, 0.0, 1.0));
#endif
    fragColor = vec4(c, vDirect.a);
}
)";

// Places casters with the same WorldOf as the lit shader, so that the shadow map and the lit view
// agree on world positions.
const char* kDepthVertex = "#version 330 core\n"
    "layout(location = 0) in vec3 aPosition;\n"
    PL_INSTANCE_INPUTS R"(
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * vec4(WorldOf(aPosition), 1.0); }
)";

// Empty because the shadow framebuffer has no colour buffer; the rasteriser writes the depth by
// itself.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The outline shell: every vertex pushed outwards on screen along its hull normal by the outline's width.
const char* kHullVertex = "#version 330 core\n"
    "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 3) in vec3 aHull;\n"
    PL_INSTANCE_INPUTS R"(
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

// The outline colour's alpha is ignored: hulls are drawn with blending off and write alpha 1.
const char* kHullFragment = R"(#version 330 core
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, 1.0); }
)";

// Builds one triangle from the vertex index alone: (-1,-1), (3,-1) and (-1,3), which covers the
// whole screen without a diagonal seam. With z equal to w the depth is exactly 1, the far plane,
// so the sky passes only where nothing nearer was drawn.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Turns the pixel into a view ray by unprojecting its point on the far plane and subtracting the
// eye. The gradient depends only on the ray's height: horizon colour up to y = -0.02, zenith
// colour from y = 0.55.
const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float t = smoothstep(-0.02, 0.55, dir.y);
    fragColor = vec4(mix(uHorizon, uZenith, t), 1.0);
}
)";

#undef PL_INSTANCE_INPUTS

Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Clamps before scaling, so colours above 1 saturate instead of wrapping; 0.5 becomes 127.5 and
// rounds to 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Fills the per-instance attributes that the shaders read as iRow, iNormal, iColor and iParams.
// `receive` is 1 or 0 and tells the lit shader whether to compare against the shadow map; `width`
// is the outline width in scene pixels and matters only to the hull shader.
void SetInstance(GlInstance& out, const Matrix4& model, const Color& color, float receive, float width) {
    // glm stores columns, so model[c][r] transposes into rows. The fourth row is dropped, which
    // requires an affine model matrix; the translation ends up in elements 3, 7 and 11.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) out.modelRows[r * 4 + c] = model[c][r];
    // The inverse transpose keeps normals perpendicular under uneven scale: a scale of (2, 1, 1)
    // gives normal factors (0.5, 1, 1). The shaders normalise the result.
    const glm::mat3 n = glm::inverseTranspose(glm::mat3(model));
    std::memcpy(out.normalMatrix, glm::value_ptr(n), sizeof out.normalMatrix);
    out.color[0] = Byte(color.r), out.color[1] = Byte(color.g), out.color[2] = Byte(color.b), out.color[3] = Byte(color.a);
    out.params[0] = receive;
    out.params[1] = width;
}

// Must mirror the decoding in Init, which takes SHADOWS as v / 4 and FOG as v % 4. Shadows with
// exponential fog give 4 + 2 = 6, which decodes to 1 and 2.
int LitVariant(bool shadows, int fogMode) { return (shadows ? 4 : 0) + fogMode; }

}  // namespace

GlRenderer::GlRenderer() = default;

// The names are zero when Init or EnsureShadowMap never made them, hence the checks. The GL
// context must still be current here.
GlRenderer::~GlRenderer() {
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
}

// ready_ turns true only at the very end, so a failure at any step leaves Render drawing nothing.
bool GlRenderer::Init() {
    ready_ = false;
    // epoxy reports the version as ten times the major plus the minor number, so 3.3 is 33.
    if (epoxy_gl_version() < 33) {
        Log::Error("GL: the context is version " + std::to_string(epoxy_gl_version()) + ", 3.3 is needed");
        return false;
    }
    for (int v = 0; v < kLitVariants; ++v) {
        const std::string defines = "#version 330 core\n#define SHADOWS " + std::to_string(v / 4) + "\n#define FOG " +
                                    std::to_string(v % 4) + "\n";
        const std::string vs = defines + kLitVertex, fs = defines + kLitFragment;
        if (!lit_[v].Build("lit " + std::to_string(v), vs.c_str(), fs.c_str())) return false;
        lit_[v].Use();
        // The shadow sampler is tied to texture unit 1 once; DrawView binds the map to that same
        // unit. The setting is stored in the program and outlives later Use calls.
        glUniform1i(lit_[v].Uniform("uShadowMap"), 1);
    }
    if (!depth_.Build("shadow", kDepthVertex, kDepthFragment) ||
        !hull_.Build("outline", kHullVertex, kHullFragment) || !sky_.Build("sky", kSkyVertex, kSkyFragment) ||
        !quads_.Init())
        return false;
    fonts_.Init(GlFontAtlas::DefaultRegular(), GlFontAtlas::DefaultBold());
    ui_ = std::make_unique<GlUIRenderer>(quads_, fonts_);
    glGenBuffers(1, &instanceBuffer_);
    // A core profile needs a vertex array bound for any draw, even the sky triangle, which reads
    // no attributes.
    glGenVertexArrays(1, &emptyVao_);
    ready_ = true;
    return true;
}

// Makes the depth texture and its framebuffer on first use and respecifies the texture when the
// resolution changes, keeping the same names. Leaves framebuffer 0 bound, so DrawView calls it
// before binding its own target.
void GlRenderer::EnsureShadowMap(int resolution) {
    if (shadowTexture_ && resolution == shadowResolution_) return;
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    if (!shadowTexture_) glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, resolution, resolution, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    // Linear filtering together with the compare mode below blends the results of neighbouring
    // depth comparisons, which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // Border depth 1 makes lookups outside the map pass the less-or-equal test, so ground beyond
    // it stays lit instead of repeating the edge texels.
    const float border[4] = {1.f, 1.f, 1.f, 1.f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // Without a colour attachment, drawing and reading colour must both be turned off for this
    // framebuffer.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("GL: the shadow map cannot be made; shadows are off");
        RenderPipeline::SetSupportsMainLightShadows(false);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowResolution_ = resolution;
}

// Draws a whole frame into `framebuffer`. The scene is collected before any drawing because
// DrawView and the screen UI both read the same list, and meshes_.EndFrame comes last, after the
// final use of the cached mesh entries.
void GlRenderer::Render(unsigned framebuffer, int width, int height) {
    stats_ = {};
    if (!ready_ || width <= 0 || height <= 0) return;
    fonts_.BeginFrame();
    list_.Collect();
    stats_.meshes = static_cast<int>(list_.meshes().size());
    glFrontFace(GL_CW);  // front faces run clockwise on screen (left-handed world, see mesh.h)
    // glClear and glBlitFramebuffer obey the scissor test, and clears obey the colour mask too, so
    // leftovers from earlier drawing would cut the frame.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // Full-screen cameras draw in depth order, each covering the last, so the enabled camera of the greatest
    // depth is the one seen (a trick or death camera switched on over the main one).
    const std::vector<Camera*> cameras = Camera::allCameras();
    const Camera* top = cameras.empty() ? Camera::main() : cameras.back();
    if (const Camera* camera = top) {
        DrawView(*camera, framebuffer, width, height);
    } else {
        // With no camera at all the output is still cleared, so that the UI does not land on old
        // contents.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    // DrawView may have left its own target bound, or returned early, so the output is bound again
    // before the UI.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    ui_->DrawScreen(width, height, list_.canvasParticles());
    glDisable(GL_BLEND);
    meshes_.EndFrame();
}

// Issues one instanced draw per batch. GL 3.3 has no base-instance draw call, so the batch's first
// instance is handed to BindInstances rather than to the draw. The shadow and outline passes set
// `shared`; their shaders read neither the vertex normal nor the vertex colour.
void GlRenderer::DrawBatches(const std::vector<Batch>& batches, bool shared) const {
    for (const Batch& b : batches) {
        GlMeshCache::BindInstances(*b.entry, shared, instanceBuffer_, b.first);
        glDrawElementsInstanced(GL_TRIANGLES, b.entry->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
    }
    glBindVertexArray(0);
}

// Draws the view at the render scale, straight into `framebuffer` when the scaled size equals the
// output and otherwise through scene_, which is stretched over the output at the end. Culling,
// sorting and the instance upload finish before the first draw, since the passes index into the
// same buffer.
void GlRenderer::DrawView(const Camera& camera, unsigned framebuffer, int width, int height) {
    const float scale = RenderPipeline::renderScale();
    // At least one pixel per side, however small the scale. An output of 1920x1080 at scale 0.75
    // gives 1440x810.
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    const bool direct = sw == width && sh == height;
    unsigned target = framebuffer;
    if (!direct) {
        if (!scene_.Resize(sw, sh)) return;
        target = scene_.framebuffer();
    }
    stats_.sceneWidth = sw;
    stats_.sceneHeight = sh;

    const Matrix4 viewProj = camera.viewProjectionMatrix();
    const Camera::FrustumPlanes planes = Camera::CalculateFrustumPlanes(viewProj);
    const Vector3 eye = camera.transform().position();
    const Vector3 forward = glm::normalize(camera.transform().forward());

    const Light* sun = list_.sun();
    // Without a sun the direction is an arbitrary unit vector; the black colour makes the direct
    // term zero.
    const Vector3 sunDir = sun ? glm::normalize(sun->direction()) : Vec3::down;
    const Color sunColor = sun ? sun->finalColor() : Color::black();
    const bool shadows = sun && sun->shadows && RenderPipeline::shadowsActive();
    // --- cull and sort -------------------------------------------------------------------------------------
    const auto& items = list_.meshes();
    std::vector<char> visible(items.size(), 0);
    // Grows to the joint bounds of the visible meshes that receive shadows, and stays empty when
    // there are none. The shadow projection is fitted with it.
    std::optional<Bounds> receivers;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const RenderList::MeshItem& it = items[i];
        visible[i] = Camera::TestPlanesAABB(planes, it.bounds) ? 1 : 0;
        if (visible[i] && it.renderer->receiveShadows) {
            if (receivers) Encapsulate(*receivers, it.bounds);
            else receivers = it.bounds;
        }
    }
    ShadowProjection shadow;
    Camera::FrustumPlanes lightPlanes{};
    if (shadows) {
        // Has to run before Fit, which takes the resolution that this call stores.
        EnsureShadowMap(RenderPipeline::mainLightShadowmapResolution());
        shadow = ShadowProjection::Fit(camera, sunDir, RenderPipeline::shadowDistance(), shadowResolution_, receivers);
        lightPlanes = Camera::CalculateFrustumPlanes(shadow.viewProjection);
    }
    stats_.shadows = shadows;

    // A mesh chosen for a pass. `item` indexes the collected list, so that list must not change
    // until the batches are built.
    struct Pick {
        std::size_t item;
        const GlMeshCache::Entry* entry;
        float key;  // blended: distance from the eye
    };
    std::vector<Pick> opaque, blended, casters;
    opaque.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const RenderList::MeshItem& it = items[i];
        // Casters are tested against the light's volume, not the camera's, because an object
        // outside the view can still throw its shadow into it.
        const bool caster = shadows && it.renderer->castShadows && Camera::TestPlanesAABB(lightPlanes, it.bounds);
        if (!visible[i] && !caster) continue;
        const GlMeshCache::Entry* entry = meshes_.Get(it.mesh);
        if (!entry) continue;
        if (visible[i]) {
            // Any alpha below 1 moves the mesh to the blended pass. It can still be a caster as
            // well, since the two choices are independent.
            if (it.renderer->color.a < 1.f) blended.push_back({i, entry, glm::length(it.bounds.center - eye)});
            else opaque.push_back({i, entry, 0.f});
        }
        if (caster) casters.push_back({i, entry, 0.f});
    }
    // Grouping equal mesh entries puts their instances side by side, which is what lets append
    // merge them. The pointer order itself has no meaning.
    auto byMesh = [&](const Pick& a, const Pick& b) {
        const bool ao = items[a.item].outline != nullptr, bo = items[b.item].outline != nullptr;
        if (ao != bo) return bo;  // outlined last
        return a.entry < b.entry;
    };
    std::sort(opaque.begin(), opaque.end(), byMesh);
    std::sort(casters.begin(), casters.end(), [](const Pick& a, const Pick& b) { return a.entry < b.entry; });
    // Farthest first, as blending needs; being stable, it keeps the collected order for equal
    // distances. Meshes merge here only when they happen to be neighbours in depth order.
    std::stable_sort(blended.begin(), blended.end(), [](const Pick& a, const Pick& b) { return a.key > b.key; });
    stats_.visible = static_cast<int>(opaque.size() + blended.size());
    stats_.shadowCasters = static_cast<int>(casters.size());

    // --- instances -----------------------------------------------------------------------------------------
    instances_.clear();
    opaque_.clear(), outlined_.clear(), hulls_.clear(), blended_.clear(), casters_.clear();
    // Adds one instance and either extends the last batch or opens a new one. Extending needs the
    // same mesh and an instance that directly follows the batch, as a batch is only a start and a
    // count. Picks with meshes A, A, B in an empty buffer give A from 0 with count 2 and B from 2
    // with count 1.
    auto append = [&](std::vector<Batch>& out, const Pick& r, const Color& color, float width) {
        const RenderList::MeshItem& it = items[r.item];
        GlInstance inst;
        SetInstance(inst, it.model, color, it.renderer->receiveShadows ? 1.f : 0.f, width);
        if (out.empty() || out.back().entry != r.entry || out.back().first + out.back().count != instances_.size())
            out.push_back({r.entry, instances_.size(), 0});
        instances_.push_back(inst);
        ++out.back().count;
    };
    for (const Pick& r : opaque) append(items[r.item].outline ? outlined_ : opaque_, r, items[r.item].renderer->color, 0.f);
    // An outlined mesh gets a second instance for its hull, with the outline's colour and width.
    // At width 0 it is still drawn as a mesh but gets no hull.
    for (const Pick& r : opaque) {
        const Outline* o = items[r.item].outline;
        if (!o) continue;
        // Scaled with the view so that the outline keeps its width on the output: width 4 at scale
        // 0.5 is 2 scene pixels, stretched back to 4.
        const float w = std::clamp(o->width, 0.f, 10.f) * scale;
        if (w > 0.f) append(hulls_, r, o->color, w);
    }
    for (const Pick& r : blended) append(blended_, r, items[r.item].renderer->color, 0.f);
    // The colour is a filler, because the depth shader does not read it.
    for (const Pick& r : casters) append(casters_, r, Color::white(), 0.f);
    stats_.batches = static_cast<int>(opaque_.size() + outlined_.size() + hulls_.size() + blended_.size());

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t bytes = instances_.size() * sizeof(GlInstance);
    // Grows at least twofold to avoid frequent reallocation, and never shrinks: a capacity of 1000
    // asked for 1100 becomes 2000, asked for 5000 becomes 5000.
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    if (instanceCapacity_ > 0) {
        // Respecifying the storage with no data lets the driver hand out fresh memory while the
        // GPU may still read the previous contents, so the upload need not wait.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
    }

    // Sets the state the mesh passes assume, whatever drew last. Depth writes must be on before
    // the clears below, because glClear obeys the depth mask.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);

    // --- shadow map ----------------------------------------------------------------------------------------
    if (shadows) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowResolution_, shadowResolution_);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Only the faces turned away from the sun write depth: the map holds the casters' far sides, which
        // keeps lit surfaces free of self-shadowing, and open surfaces facing the sun (ground planes, which
        // have nothing beneath them to shade) cost no fill.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        // Pushes the stored depths slightly away from the sun, more on steeply slanted faces,
        // against false shadows from limited depth precision.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.f, 2.f);
        depth_.Use();
        glUniformMatrix4fv(depth_.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(shadow.viewProjection));
        DrawBatches(casters_, true);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // --- the view ------------------------------------------------------------------------------------------
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, sw, sh);
    // SolidColor selects the sky pass further down, with clearColor as the zenith; the other flags
    // get a black background.
    const bool solid = camera.clearFlags == Camera::ClearFlags::SolidColor;
    glClearStencil(0);
    // A stencil clear obeys the write mask, so the mask is opened first.
    glStencilMask(0xFF);
    if (solid) {
        // The sky covers every pixel that no mesh covers, so the colour needs no clearing.
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else {
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    // The numbers are the FOG values the lit shaders were built with; 0 is no fog.
    int fogMode = 0;
    if (RenderSettings::fog) {
        switch (RenderSettings::fogMode) {
            case RenderSettings::FogMode::Linear: fogMode = 1; break;
            case RenderSettings::FogMode::Exponential: fogMode = 2; break;
            case RenderSettings::FogMode::ExponentialSquared: fogMode = 3; break;
        }
    }
    GlProgram& lit = lit_[LitVariant(shadows, fogMode)];
    lit.Use();
    glUniformMatrix4fv(lit.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(lit.Uniform("uCameraPos"), 1, glm::value_ptr(eye));
    glUniform3fv(lit.Uniform("uCameraForward"), 1, glm::value_ptr(forward));
    const Vector3 ambient = Rgb(RenderSettings::ambientLight), sunRgb = Rgb(sunColor), toSun = -sunDir;
    glUniform3fv(lit.Uniform("uAmbient"), 1, glm::value_ptr(ambient));
    glUniform3fv(lit.Uniform("uSunColor"), 1, glm::value_ptr(sunRgb));
    glUniform3fv(lit.Uniform("uToSun"), 1, glm::value_ptr(toSun));
    if (shadows) {
        // Maps clip space -1..1 to the texture range 0..1. The scale applies first, then the
        // shift, so -1 becomes 0, 0 becomes 0.5 and 1 stays 1.
        const Matrix4 bias = glm::translate(Matrix4(1.f), Vector3(0.5f)) * glm::scale(Matrix4(1.f), Vector3(0.5f));
        const Matrix4 shadowMatrix = bias * shadow.viewProjection;
        glUniformMatrix4fv(lit.Uniform("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
        // The shader moves the lookup point 1.5 shadow texels along the normal, so that a surface
        // does not shadow itself.
        glUniform1f(lit.Uniform("uNormalOffset"), shadow.texelSize * 1.5f);
        // The fragment shader divides by this distance, so it is kept above zero.
        glUniform1f(lit.Uniform("uShadowDistance"), std::max(shadow.distance, 1e-3f));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        // Unit 0 must be active again, since texture binds such as those in EnsureShadowMap and
        // GlRenderTarget::Resize use whichever unit is active.
        glActiveTexture(GL_TEXTURE0);
    }
    if (fogMode) {
        const Vector3 fogRgb = Rgb(RenderSettings::fogColor);
        glUniform3fv(lit.Uniform("uFogColor"), 1, glm::value_ptr(fogRgb));
        glUniform3f(lit.Uniform("uFogParams"), RenderSettings::fogDensity, RenderSettings::fogStartDistance,
                    RenderSettings::fogEndDistance);
    }

    DrawBatches(opaque_);
    if (!outlined_.empty()) {
        glEnable(GL_STENCIL_TEST);
        // Writes 1 wherever an outlined mesh passes the depth test, marking its visible pixels for
        // the hull pass.
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        DrawBatches(outlined_);
        if (!hulls_.empty()) {
            hull_.Use();
            glUniformMatrix4fv(hull_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform2f(hull_.Uniform("uViewport"), static_cast<float>(sw), static_cast<float>(sh));
            // Hulls draw only outside the marked pixels, which leaves a rim around the meshes. It
            // also means that where two outlined meshes overlap on screen, no rim crosses either
            // one.
            glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
            // Hulls must not change the marks, or one hull would affect the next. They still write
            // depth, which keeps the sky from covering the rim.
            glStencilMask(0x00);
            // Only the far side of the shell is drawn, so it stays behind the mesh it surrounds.
            // The depth test is still on, so nearer objects hide the outline.
            glCullFace(GL_FRONT);
            DrawBatches(hulls_, true);
            glCullFace(GL_BACK);
            glStencilMask(0xFF);
        }
        glDisable(GL_STENCIL_TEST);
    }

    // Drawn after the opaque meshes so that only uncovered pixels are shaded, and before the
    // blended ones so that these mix with it.
    if (solid) {
        sky_.Use();
        const Matrix4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(sky_.Uniform("uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3fv(sky_.Uniform("uCameraPos"), 1, glm::value_ptr(eye));
        const Vector3 zenith = Rgb(camera.clearColor);
        // With fog the horizon takes the fog colour, so distant meshes fade into the sky.
        // Otherwise it is the zenith moved a quarter towards white: 0.4 becomes 0.55.
        const Vector3 horizon =
            RenderSettings::fog ? Rgb(RenderSettings::fogColor) : glm::mix(zenith, Vector3(1.f), 0.25f);
        glUniform3fv(sky_.Uniform("uZenith"), 1, glm::value_ptr(zenith));
        glUniform3fv(sky_.Uniform("uHorizon"), 1, glm::value_ptr(horizon));
        // The triangle lies at depth 1, the same as the cleared buffer, so the strict GL_LESS
        // would reject it.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        // The triangle runs counter-clockwise, which counts as a back face under the GL_CW rule
        // set in Render, so culling would remove it.
        glDisable(GL_CULL_FACE);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glEnable(GL_CULL_FACE);
        glDepthFunc(GL_LESS);
    }

    // Blended drawing still tests depth but does not write it, so a transparent surface cannot
    // hide one drawn later.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5
    // = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (!blended_.empty()) {
        // The hull or sky program may be in use by now. The lit uniforms set earlier are kept in
        // the program and need no repeat.
        lit.Use();
        DrawBatches(blended_);
    }
    // Particles and world canvases draw whichever way their quads wind.
    glDisable(GL_CULL_FACE);
    DrawWorldParticles(camera, viewProj);
    ui_->DrawWorld(camera, viewProj, sh);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);

    if (!direct) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        // Only colour is copied, since GL allows linear filtering in a blit for colour alone. The
        // read and draw bindings stay different afterwards; Render binds the output again.
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
}

// Draws the world particles as squares facing the camera, in list order without sorting by depth.
// Relies on DrawView for blending and culling state.
void GlRenderer::DrawWorldParticles(const Camera& camera, const Matrix4& viewProjection) {
    if (list_.worldParticles().empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Uses the font atlas as texture and its white texel for all corners, so the particles need no
    // texture of their own and no flush between effects.
    quads_.Begin(viewProjection, fonts_.texture());
    const Quaternion rot = glm::normalize(camera.transform().rotation());
    // The camera's own right and up axes span each quad, which keeps it parallel to the screen at
    // any camera angle.
    const Vector3 right = rot * Vec3::right, up = rot * Vec3::up;
    const Vector2 white = fonts_.whiteUV();
    for (const ParticleEffect* p : list_.worldParticles()) {
        for (const ParticleEffect::Particle& q : p->particles()) {
            // Fully transparent or empty particles would add nothing visible, so they take no room
            // in the batch.
            if (q.color.a <= 0.f || q.size <= 0.f) continue;
            // `size` is the full side length: size 2 gives h = 1, and the corners lie 1 to each
            // side of the position. The local offsets use the same h, so they match the half size
            // passed to Add.
            const float h = q.size * 0.5f;
            const Vector3 r = right * h, u = up * h;
            const GlQuadBatch::Corner corners[4] = {
                {q.position - r - u, white, {-h, -h}},
                {q.position + r - u, white, {h, -h}},
                {q.position + r + u, white, {h, h}},
                {q.position - r + u, white, {-h, h}},
            };
            quads_.Add(corners, q.color, GlQuadBatch::Shape::Disc, {h, h});
        }
    }
    // Queued quads are drawn with the GL state at the time of the flush, so this must happen
    // before DrawView changes the depth and blend state.
    quads_.Flush();
}

}  // namespace pl
