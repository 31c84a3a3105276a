/*
 * Draws a frame: Render collects the scene's render list, chooses one camera, runs the view's
 * passes through DrawView and then draws the screen UI on top. CullPass picks meshes, shadow
 * casters and lights; BatchPass turns the picks into batches, which are ranges of one shared
 * instance buffer that the later passes draw from. View carries the values of the current view
 * from pass to pass. The pass order matters beyond layering, because passes rely on GL state and
 * uniforms set by earlier ones: the blended and outlined meshes reuse the lit uniforms that
 * OpaquePass uploads.
 */
#include "platform/render/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <optional>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_shaders.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/outline.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/render_settings.h"

namespace pl {
namespace {

Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Stores the upper three rows of the matrix; the fourth row of an affine transform is always 0, 0,
// 0, 1. glm indexes by column first, so the x translation, model[3][0], lands in modelRows[3].
void SetInstance(GlInstance& out, const Matrix4& model, const Color& color, float receive, float width) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) out.modelRows[r * 4 + c] = model[c][r];
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scale: a scale of
    // 2 along x multiplies a normal's x by 0.5. The result is not of unit length.
    const glm::mat3 n = glm::inverseTranspose(glm::mat3(model));
    std::memcpy(out.normalMatrix, glm::value_ptr(n), sizeof out.normalMatrix);
    out.color[0] = Byte(color.r), out.color[1] = Byte(color.g), out.color[2] = Byte(color.b),
    out.color[3] = Byte(color.a);
    out.params[0] = receive;
    out.params[1] = width;
}

// The result fills the lowest two bits of the lit variant's index (see Lit) and becomes its FOG
// define, so it has to stay within 0 to 3.
int FogVariant() {
    if (!RenderSettings::fog) return 0;
    switch (RenderSettings::fogMode) {
        case RenderSettings::FogMode::Linear:
            return 1;
        case RenderSettings::FogMode::Exponential:
            return 2;
        case RenderSettings::FogMode::ExponentialSquared:
            return 3;
    }
    return 0;
}

// The sky's colour at and below the horizon: the fog's, or without fog a lighter clear colour.
Vector3 SkyHorizon(const Camera& camera) {
    // Both the clear in OpaquePass and the gradient in SkyPass take this colour, so they meet
    // without a seam. Without fog, a zenith channel of 0.2 gives 0.2 + 0.25 * 0.8 = 0.4.
    const Vector3 zenith = Rgb(camera.clearColor);
    return RenderSettings::fog ? Rgb(RenderSettings::fogColor) : glm::mix(zenith, Vector3(1.f), 0.25f);
}

// How many rows, counted from the top of a view `height` pixels high, hold a pixel whose ray rises above the
// sky gradient's lower end (elevation sin -0.02, under which the sky shader gives the horizon colour): 0 when
// none does. Rays are sampled on a grid over the screen, with a margin in elevation and one grid step of
// rows, so that the count errs on the side of more rows (the gradient drawn where it is the horizon colour).
int SkyRows(const Matrix4& inverseViewProj, const Vector3& eye, int height) {
    constexpr int kRows = 48, kColumns = 9;
    constexpr float kThreshold = -0.02f - 0.01f;
    // Scans upwards and stops at the first row with a hit, counting everything above it as sky.
    // With a height of 1000 and a hit at r = 24, y is 0, `from` is about -0.042 and the result is
    // 521 rows.
    for (int r = 0; r <= kRows; ++r) {
        const float y = -1.f + 2.f * static_cast<float>(r) / kRows;  // bottom first
        for (int c = 0; c < kColumns; ++c) {
            const float x = -1.f + 2.f * static_cast<float>(c) / (kColumns - 1);
            // Takes the pixel's point on the far plane back to world space; the division by w
            // undoes the perspective.
            const Vector4 far = inverseViewProj * Vector4(x, y, 1.f, 1.f);
            const Vector3 dir = Vector3(far) / far.w - eye;
            const float len = glm::length(dir);
            // Comparing against kThreshold * len avoids normalising the ray. A length of zero or
            // NaN counts as a hit, which errs towards drawing more sky.
            if (!(len > 0.f) || dir.y > kThreshold * len) {
                const float from = std::max(-1.f, y - 2.f / kRows);  // one step lower
                return std::clamp(static_cast<int>(std::ceil((1.f - from) * 0.5f * static_cast<float>(height))), 0,
                                  height);
            }
        }
    }
    return 0;
}

// Whether a light's sphere of reach meets the view volume.
bool Reaches(const Camera::FrustumPlanes& planes, const Vector3& center, float radius) {
    // A sphere is rejected only when it lies wholly behind one plane. One that is outside near a
    // corner of the volume may still pass, which costs shading but loses no light.
    for (const Plane& p : planes)
        if (p.GetDistanceToPoint(center) < -radius) return false;
    return true;
}

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
}

bool GlRenderer::Init() {
    // Cleared first and set again only at the end, so after a failed Init Render returns without
    // drawing.
    ready_ = false;
    // epoxy reports the version as major * 10 + minor, so 33 means 3.3.
    if (epoxy_gl_version() < 33) {
        Log::Error("GL: the context is version " + std::to_string(epoxy_gl_version()) + ", 3.3 is needed");
        return false;
    }
    // The other variants are built when a frame first needs them; this one (shadows, linear fog: the game's
    // look) checks the sources now.
    if (!BuildLit(4 + 1)) return false;
    using namespace gl_shaders;
    if (!depth_.Build("shadow", kDepthVertex, kDepthFragment) || !hull_.Build("outline", kHullVertex, kHullFragment) ||
        !sky_.Build("sky", kSkyVertex, kSkyFragment) || !quads_.Init())
        return false;
    fonts_.Init(GlFontAtlas::DefaultRegular(), GlFontAtlas::DefaultBold());
    ui_ = std::make_unique<GlUIRenderer>(quads_, fonts_);
    glGenBuffers(1, &instanceBuffer_);
    // A core profile context refuses draws with no vertex array bound, even for a shader that
    // reads no attributes; SkyPass binds this one.
    glGenVertexArrays(1, &emptyVao_);
    ready_ = true;
    return true;
}

// The index v packs the variant as lights * 8 + shadows * 4 + fog. For v = 13 that is LIGHTS 1,
// SHADOWS 1, FOG 1. Lit composes the same number, so the two must change together.
bool GlRenderer::BuildLit(int v) {
    const std::string defines = "#version 330 core\n#define LIGHTS " + std::to_string(v / 8) + "\n#define SHADOWS " +
                                std::to_string(v / 4 % 2) + "\n#define FOG " + std::to_string(v % 4) + "\n";
    const std::string vs = defines + gl_shaders::kLitVertex, fs = defines + gl_shaders::kLitFragment;
    if (!lit_[v].Build("lit " + std::to_string(v), vs.c_str(), fs.c_str())) {
        // Remembered so that Lit does not compile a broken variant again, and log it again, on
        // every call.
        litFailed_[v] = true;
        return false;
    }
    lit_[v].Use();
    // The shadow map lives on unit 1, where OpaquePass binds it, which leaves unit 0 to the quad
    // batch's texture. Set once, since a program keeps its uniform values.
    glUniform1i(lit_[v].Uniform("uShadowMap"), 1);
    return true;
}

GlProgram* GlRenderer::Lit(const View& view) {
    // Reads lights_, so it gives the right variant only after CullPass has run for this view.
    // Neither lights_ nor the view changes afterwards, so the opaque, outline and blended passes
    // all get the same program.
    const int v = (lights_.empty() ? 0 : 8) + (view.shadows ? 4 : 0) + view.fogMode;
    if (litFailed_[v]) return nullptr;
    if (!lit_[v].valid() && !BuildLit(v)) return nullptr;
    return &lit_[v];
}

void GlRenderer::EnsureShadowMap(int resolution) {
    // Storage is made again only when the resolution changes; the texture and framebuffer names
    // are kept.
    if (shadowTexture_ && resolution == shadowResolution_) return;
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    if (!shadowTexture_) glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, resolution, resolution, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Lookups beside the map read the border depth of 1, the farthest value, so whatever lies
    // outside the map in x or y comes out lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1.f, 1.f, 1.f, 1.f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // A lookup then returns the outcome of comparing a reference depth with the stored one, and
    // the linear filter set above can blend the outcomes of neighbouring texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // The framebuffer has no colour attachment, so drawing to and reading from colour are turned
    // off; in GL 3.3 it would otherwise be incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("GL: the shadow map cannot be made; shadows are off");
        RenderPipeline::SetSupportsMainLightShadows(false);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowResolution_ = resolution;
    // New storage holds no usable depth. ShadowPass never produces a digest of 0, so this forces
    // it to draw the map again.
    shadowDigest_ = 0;
}

const char* GlRenderer::PassName(Pass pass) {
    // Indexed by the value of Pass, so the order here has to follow the enum.
    static const char* const names[kPassCount] = {"cull", "batch",   "shadow",    "opaque", "outline",
                                                  "sky",  "blended", "particles", "ui"};
    return names[static_cast<int>(pass)];
}

template <class F>
void GlRenderer::Timed(Pass pass, F&& run) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point t0 = Clock::now();
    run();
    // GL queues its work, so without glFinish the time covers mostly the CPU side of the pass.
    // With it the GPU's work is included, at the price of stalling the pipeline.
    if (finishPasses_) glFinish();
    // Adds up instead of assigning because some passes are timed twice in a frame: Cull covers
    // both collecting the list and CullPass, and Ui both the upscale and the screen UI.
    stats_.passMs[static_cast<std::size_t>(pass)] +=
        std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void GlRenderer::Render(unsigned framebuffer, int width, int height) {
    stats_ = {};
    if (!ready_ || width <= 0 || height <= 0) return;
    Timed(Pass::Cull, [&] {
        fonts_.BeginFrame();
        list_.Collect();
    });
    stats_.meshes = static_cast<int>(list_.meshes().size());
    glFrontFace(GL_CW);  // front faces run clockwise on screen (left-handed world, see mesh.h)
    // Scissor and colour mask also limit glClear, so values left over from earlier drawing would
    // leave parts of the target uncleared.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // Full-screen cameras draw in depth order, each covering the last, so the enabled camera of the greatest
    // depth is the one seen (a trick or death camera switched on over the main one).
    const std::vector<Camera*> cameras = Camera::allCameras();
    // With no enabled camera the main one is tried; if that is null too, the frame is cleared to
    // black and only the UI is drawn.
    const Camera* top = cameras.empty() ? Camera::main() : cameras.back();
    if (const Camera* camera = top) {
        DrawView(*camera, framebuffer, width, height);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    Timed(Pass::Ui, [&] {
        // The UI goes straight to the caller's framebuffer at full size, after the upscale, so the
        // render scale does not blur it.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        ui_->DrawScreen(width, height, list_.canvasParticles());
        glDisable(GL_BLEND);
    });
    meshes_.EndFrame();
}

// Expects the caller to have bound the program and set its uniforms. Each batch starts at its own
// instance by passing b.first to BindInstances, as GL 3.3 has no draw call with a base instance.
// 36 indices and 10 instances count as 120 triangles.
long GlRenderer::DrawBatches(const std::vector<Batch>& batches, bool shared) const {
    long triangles = 0;
    for (const Batch& b : batches) {
        triangles += static_cast<long>(b.entry->indexCount / 3) * static_cast<long>(b.count);
        GlMeshCache::BindInstances(*b.entry, shared, instanceBuffer_, b.first);
        glDrawElementsInstanced(GL_TRIANGLES, b.entry->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
    }
    glBindVertexArray(0);
    return triangles;
}

void GlRenderer::DrawView(const Camera& camera, unsigned framebuffer, int width, int height) {
    View view;
    // When the scaled target cannot be made, the whole view is skipped and Render goes on to the
    // UI.
    if (!BeginView(camera, framebuffer, width, height, view)) return;
    Timed(Pass::Cull, [&] { CullPass(view); });
    Timed(Pass::Batch, [&] { BatchPass(view); });
    Timed(Pass::Shadow, [&] { ShadowPass(view); });
    Timed(Pass::Opaque, [&] { OpaquePass(view); });
    Timed(Pass::Outline, [&] { OutlinePass(view); });
    Timed(Pass::Sky, [&] { SkyPass(view); });
    Timed(Pass::Blended, [&] { BlendedPass(view); });
    Timed(Pass::Particles, [&] { ParticlePass(view); });
    Timed(Pass::Ui, [&] { UpscalePass(view); });
}

bool GlRenderer::BeginView(const Camera& camera, unsigned framebuffer, int width, int height, View& v) {
    v.camera = &camera;
    v.framebuffer = framebuffer;
    v.width = width;
    v.height = height;
    v.scale = RenderPipeline::renderScale();
    // 1920 by 1080 at a scale of 0.75 gives 1440 by 810; the lower limit of 1 keeps a tiny scale
    // from producing an empty target.
    v.sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * v.scale)));
    v.sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * v.scale)));
    // Compares sizes and not the scale, so a scale such as 0.9999 that rounds to the full size
    // draws directly and needs no blit.
    v.direct = v.sw == width && v.sh == height;
    v.target = framebuffer;
    if (!v.direct) {
        if (!scene_.Resize(v.sw, v.sh)) return false;
        v.target = scene_.framebuffer();
    }
    stats_.sceneWidth = v.sw;
    stats_.sceneHeight = v.sh;

    v.viewProj = camera.viewProjectionMatrix();
    v.planes = Camera::CalculateFrustumPlanes(v.viewProj);
    v.eye = camera.transform().position();
    v.forward = glm::normalize(camera.transform().forward());
    const Light* sun = list_.sun();
    // Without a sun the direction is still a unit vector and the colour is black, so the lit
    // shader's inputs stay valid while the sun adds nothing.
    v.sunDir = sun ? glm::normalize(sun->direction()) : Vec3::down;
    v.sunColor = sun ? sun->finalColor() : Color::black();
    v.shadows = sun && sun->shadows && RenderPipeline::shadowsActive();
    v.fogMode = FogVariant();
    stats_.shadows = v.shadows;
    return true;
}

void GlRenderer::CullPass(View& v) {
    const auto& items = list_.meshes();
    visible_.assign(items.size(), 0);
    std::optional<Bounds> receivers;
    // A separate first loop, because the shadow projection is fitted to the bounds of all visible
    // receivers and the casters can be tested only once it is known. `receivers` stays empty when
    // nothing visible receives shadows.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const RenderList::MeshItem& it = items[i];
        visible_[i] = Camera::TestPlanesAABB(v.planes, it.bounds) ? 1 : 0;
        if (visible_[i] && it.renderer->receiveShadows) {
            if (receivers)
                Encapsulate(*receivers, it.bounds);
            else
                receivers = it.bounds;
        }
    }
    Camera::FrustumPlanes lightPlanes{};
    if (v.shadows) {
        // Has to precede Fit, which takes the shadowResolution_ set here.
        EnsureShadowMap(RenderPipeline::mainLightShadowmapResolution());
        v.shadow =
            ShadowProjection::Fit(*v.camera, v.sunDir, RenderPipeline::shadowDistance(), shadowResolution_, receivers);
        lightPlanes = Camera::CalculateFrustumPlanes(v.shadow.viewProjection);
    }

    opaquePicks_.clear(), blendedPicks_.clear(), casterPicks_.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const RenderList::MeshItem& it = items[i];
        // Tested against the light's volume and not the camera's: a mesh outside the view can
        // still throw its shadow into it.
        const bool caster = v.shadows && it.renderer->castShadows && Camera::TestPlanesAABB(lightPlanes, it.bounds);
        if (!visible_[i] && !caster) continue;
        const MeshRenderer& r = *it.renderer;
        // Distance is measured to the centre of the bounds. A farDistance of 0 or less turns the
        // far mesh off.
        const bool far = r.farMesh && r.farDistance > 0.f && glm::length(it.bounds.center - v.eye) > r.farDistance;
        const GlMeshCache::Entry* entry = meshes_.Get(far ? r.farMesh : it.mesh);
        if (!entry) continue;
        if (visible_[i]) {
            // Blended picks carry their distance as the key, for sorting in BatchPass; opaque
            // picks get theirs there, from the mesh order.
            if (it.renderer->color.a < 1.f)
                blendedPicks_.push_back({i, entry, glm::length(it.bounds.center - v.eye)});
            else
                opaquePicks_.push_back({i, entry, 0.f});
        }
        if (caster) {
            // The separate shadow mesh is used only near the camera; beyond farDistance the far
            // mesh casts the shadow itself.
            const GlMeshCache::Entry* shadow = !far && r.shadowMesh ? meshes_.Get(r.shadowMesh) : entry;
            if (shadow) casterPicks_.push_back({i, shadow, 0.f});
        }
    }
    stats_.visible = static_cast<int>(opaquePicks_.size() + blendedPicks_.size());
    stats_.shadowCasters = static_cast<int>(casterPicks_.size());
    CullLights(v);
}

void GlRenderer::CullLights(const View& v) {
    lights_.clear();
    for (const Light* l : list_.lights()) {
        // Skipping a range of 0 also protects OpaquePass, which divides by the range squared.
        if (l->range <= 0.f || l->intensity <= 0.f) continue;
        if (Reaches(v.planes, l->transform().position(), l->range)) lights_.push_back(l);
    }
    if (static_cast<int>(lights_.size()) > gl_shaders::kMaxLights) {
        const auto nearer = [&](const Light* a, const Light* b) {
            // Ranks by the distance to the near edge of a light's reach: one 20 away with range 15
            // scores 5 and beats one 10 away with range 2, which scores 8. Ties keep their list
            // order, so the choice does not flicker between equals.
            return glm::length(a->transform().position() - v.eye) - a->range <
                   glm::length(b->transform().position() - v.eye) - b->range;
        };
        std::stable_sort(lights_.begin(), lights_.end(), nearer);
        lights_.resize(static_cast<std::size_t>(gl_shaders::kMaxLights));
    }
    stats_.lights = static_cast<int>(lights_.size());
}

void GlRenderer::BatchPass(const View& v) {
    const auto& items = list_.meshes();
    // Grouped by mesh in the order the meshes first appear among the renderers (not by address, which differs
    // from build to build), each group in renderer order: where two meshes meet at equal depth, the same one
    // wins in every run.
    meshOrder_.clear();
    // The map's size is read before the insertion, so each new mesh gets the next number and a
    // known one keeps its own: meshes A, B, A get the keys 0, 1, 0.
    for (Pick& r : opaquePicks_)
        r.key = static_cast<float>(meshOrder_.try_emplace(r.entry, meshOrder_.size()).first->second);
    auto byMesh = [&](const Pick& a, const Pick& b) {
        // Outlined meshes go to a different batch list. Sorting them last keeps plain instances of
        // one mesh next to each other, so they are not broken into several batches.
        const bool ao = items[a.item].outline != nullptr, bo = items[b.item].outline != nullptr;
        if (ao != bo) return bo;  // outlined last
        if (a.key != b.key) return a.key < b.key;
        return a.item < b.item;
    };
    std::sort(opaquePicks_.begin(), opaquePicks_.end(), byMesh);
    // The order of casters does not show in a depth map, so sorting by address is enough to bring
    // equal meshes together.
    std::sort(casterPicks_.begin(), casterPicks_.end(), [](const Pick& a, const Pick& b) { return a.entry < b.entry; });
    // Farthest first, as each blended mesh has to be laid over what is behind it.
    std::stable_sort(blendedPicks_.begin(), blendedPicks_.end(),
                     [](const Pick& a, const Pick& b) { return a.key > b.key; });

    instances_.clear();
    opaque_.clear(), outlined_.clear(), hulls_.clear(), blended_.clear(), casters_.clear();
    auto append = [&](std::vector<Batch>& out, const Pick& r, const Color& color, float width) {
        const RenderList::MeshItem& it = items[r.item];
        GlInstance inst;
        SetInstance(inst, it.model, color, it.renderer->receiveShadows ? 1.f : 0.f, width);
        // Surroundings (ground, rooms: bounds around the eye) cover most of the view behind everything else.
        const float toCenter = glm::length(it.bounds.center - v.eye), radius = glm::length(it.bounds.extents());
        // The bounding sphere's near side: a centre 10 away with radius 3 gives 7. With radius 50
        // the eye is inside, and the maximum sends the batch to the end of the front-to-back
        // order.
        const float nearest = toCenter > radius ? toCenter - radius : std::numeric_limits<float>::max();
        // A batch is one contiguous range of instances_, so it can grow only while its mesh is the
        // same and its last instance is the newest one appended.
        if (out.empty() || out.back().entry != r.entry || out.back().first + out.back().count != instances_.size())
            out.push_back({r.entry, instances_.size(), 0, nearest});
        instances_.push_back(inst);
        ++out.back().count;
        out.back().nearest = std::min(out.back().nearest, nearest);
    };
    for (const Pick& r : opaquePicks_)
        append(items[r.item].outline ? outlined_ : opaque_, r, items[r.item].renderer->color, 0.f);
    for (const Pick& r : opaquePicks_) {
        const Outline* o = items[r.item].outline;
        if (!o) continue;
        // The width is scaled with the view so that it keeps its size after the upscale: 4 at a
        // scale of 0.5 becomes 2 here.
        const float w = std::clamp(o->width, 0.f, 10.f) * v.scale;
        if (w > 0.f) append(hulls_, r, o->color, w);
    }
    for (const Pick& r : blendedPicks_) append(blended_, r, items[r.item].renderer->color, 0.f);
    for (const Pick& r : casterPicks_) append(casters_, r, Color::white(), 0.f);
    // Opaque batches front to back, the surroundings last, so that the depth test spares the pixels that nearer
    // meshes already cover.
    const auto nearerFirst = [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; };
    // Only the batch records move; their `first` values still point at the same instances, so the
    // instance data needs no reordering.
    std::stable_sort(opaque_.begin(), opaque_.end(), nearerFirst);
    std::stable_sort(outlined_.begin(), outlined_.end(), nearerFirst);
    stats_.batches = static_cast<int>(opaque_.size() + outlined_.size() + hulls_.size() + blended_.size());

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t bytes = instances_.size() * sizeof(GlInstance);
    // Grows at least twofold, so a slowly growing scene does not change the size every frame: a
    // capacity of 1000 asked for 1100 becomes 2000, asked for 5000 becomes 5000.
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    if (instanceCapacity_ > 0) {
        // Passing null asks for fresh storage each frame, so the upload need not wait for draws
        // that still read the previous contents.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // glClear obeys the depth mask, so it must be on before the shadow and opaque passes clear
    // their depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
}

void GlRenderer::ShadowPass(const View& v) {
    if (!v.shadows) return;
    // A still scene (a room, a menu) keeps its map: the same casters in the same places under the same light.
    std::uint64_t digest = 1469598103934665603ull;  // FNV-1a
    auto mix = [&digest](const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i) digest = (digest ^ p[i]) * 1099511628211ull;
    };
    mix(glm::value_ptr(v.shadow.viewProjection), sizeof(Matrix4));
    mix(&shadowResolution_, sizeof shadowResolution_);
    for (const Batch& b : casters_) {
        // The address alone does not identify a mesh's contents, so its version and vertex array
        // are mixed in as well.
        mix(&b.entry, sizeof b.entry);
        mix(&b.entry->version, sizeof b.entry->version);
        mix(&b.entry->vao, sizeof b.entry->vao);
        // Hashes the raw instance bytes, so a caster that moves, or a change to its receive flag,
        // redraws the map.
        mix(instances_.data() + b.first, b.count * sizeof(GlInstance));
    }
    // 0 is reserved for a map without contents, as set by EnsureShadowMap.
    if (digest == 0) digest = 1;
    stats_.shadowMapKept = digest == shadowDigest_;
    if (stats_.shadowMapKept) return;
    shadowDigest_ = digest;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowResolution_, shadowResolution_);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Only the faces turned away from the sun write depth: the map holds the casters' far sides, which keeps
    // lit surfaces free of self-shadowing, and open surfaces facing the sun (ground planes, which have nothing
    // beneath them to shade) cost no fill.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, by a part that follows the slope and a
    // constant part, as a further guard against self-shadowing.
    glPolygonOffset(1.f, 2.f);
    depth_.Use();
    glUniformMatrix4fv(depth_.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(v.shadow.viewProjection));
    stats_.shadowTriangles = DrawBatches(casters_, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::OpaquePass(const View& v) {
    glBindFramebuffer(GL_FRAMEBUFFER, v.target);
    glViewport(0, 0, v.sw, v.sh);
    glClearStencil(0);
    // The stencil mask limits glClear too, so it is opened fully before the clears below.
    glStencilMask(0xFF);
    if (v.camera->clearFlags == Camera::ClearFlags::SolidColor) {
        // The sky's colour below the horizon: the sky pass draws its gradient only over the rows that look
        // above it (see SkyRows).
        const Vector3 horizon = SkyHorizon(*v.camera);
        glClearColor(horizon.x, horizon.y, horizon.z, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else {
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    GlProgram* program = Lit(v);
    // Comes after the clear, so a variant that failed to build still leaves a background for the
    // later passes.
    if (!program) return;
    GlProgram& lit = *program;
    lit.Use();
    glUniformMatrix4fv(lit.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(v.viewProj));
    const Vector3 ambient = Rgb(RenderSettings::ambientLight), sunRgb = Rgb(v.sunColor), toSun = -v.sunDir;
    glUniform3fv(lit.Uniform("uAmbient"), 1, glm::value_ptr(ambient));
    glUniform3fv(lit.Uniform("uSunColor"), 1, glm::value_ptr(sunRgb));
    glUniform3fv(lit.Uniform("uToSun"), 1, glm::value_ptr(toSun));
    {
        constexpr int n = gl_shaders::kMaxLights;
        // Every slot is uploaded, with zeros in the unused ones. CullLights caps lights_ at
        // kMaxLights, which keeps the copies below within these arrays.
        float pos[n * 4] = {}, color[n * 4] = {}, spot[n * 4] = {};
        const int count = static_cast<int>(lights_.size());
        for (int i = 0; i < count; ++i) {
            const Light& l = *lights_[static_cast<std::size_t>(i)];
            const Vector3 p = l.transform().position();
            const Vector3 dir = glm::normalize(l.direction());
            const Color c = l.finalColor();
            const bool isSpot = l.type == Light::Type::Spot;
            const float half = std::clamp(l.spotAngle, 1.f, 179.f) * 0.5f * kDeg2Rad;
            // The fourth components carry 1 / range² (0.01 for a range of 10) and the cosine of
            // half the cone angle (about 0.866 for 60 degrees). Other lights get -2, which is
            // below any cosine, so a cone test against it excludes nothing.
            const float values[3][4] = {{p.x, p.y, p.z, 1.f / (l.range * l.range)},
                                        {c.r, c.g, c.b, 1.f},
                                        {dir.x, dir.y, dir.z, isSpot ? std::cos(half) : -2.f}};
            std::memcpy(pos + i * 4, values[0], sizeof values[0]);
            std::memcpy(color + i * 4, values[1], sizeof values[1]);
            std::memcpy(spot + i * 4, values[2], sizeof values[2]);
        }
        if (count > 0) {
            glUniform1i(lit.Uniform("uLightCount"), count);
            glUniform4fv(lit.Uniform("uLightPos"), n, pos);
            glUniform4fv(lit.Uniform("uLightColor"), n, color);
            glUniform4fv(lit.Uniform("uLightSpot"), n, spot);
        }
    }
    if (v.shadows) {
        // Maps clip coordinates from -1..1 to the 0..1 of texture lookups and stored depth. The
        // scale applies first, then the shift: -1 becomes -0.5 and then 0.
        const Matrix4 bias = glm::translate(Matrix4(1.f), Vector3(0.5f)) * glm::scale(Matrix4(1.f), Vector3(0.5f));
        const Matrix4 shadowMatrix = bias * v.shadow.viewProjection;
        glUniformMatrix4fv(lit.Uniform("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
        glUniform1f(lit.Uniform("uNormalOffset"), v.shadow.texelSize * 1.5f);
        glUniform1f(lit.Uniform("uShadowDistance"), std::max(v.shadow.distance, 1e-3f));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        // Back to unit 0, so that later texture binds do not replace the shadow map on unit 1.
        glActiveTexture(GL_TEXTURE0);
    }
    if (v.fogMode) {
        const Vector3 fogRgb = Rgb(RenderSettings::fogColor);
        glUniform3fv(lit.Uniform("uFogColor"), 1, glm::value_ptr(fogRgb));
        glUniform3f(lit.Uniform("uFogParams"), RenderSettings::fogDensity, RenderSettings::fogStartDistance,
                    RenderSettings::fogEndDistance);
    }
    stats_.triangles += DrawBatches(opaque_);
}

void GlRenderer::OutlinePass(const View& v) {
    // Outlined meshes mark the stencil; their shells then draw only where it is unmarked.
    if (outlined_.empty()) return;
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    // Writes 1 only where the depth test passes as well, so parts of an outlined mesh hidden
    // behind others do not mark the stencil.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    if (!Lit(v)) return;
    stats_.triangles += DrawBatches(outlined_);  // the lit program is still bound
    if (!hulls_.empty()) {
        hull_.Use();
        glUniformMatrix4fv(hull_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(v.viewProj));
        glUniform2f(hull_.Uniform("uViewport"), static_cast<float>(v.sw), static_cast<float>(v.sh));
        // All outlined meshes share the mark 1, so a shell is kept off the visible pixels of every
        // outlined mesh and not just its own.
        glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
        // Makes the shells leave the stencil untouched, so that they do not mask one another.
        glStencilMask(0x00);
        // Draws the inner side of each shell, so its front does not cover the mesh; culling and
        // the stencil mask are put back for the passes that follow.
        glCullFace(GL_FRONT);
        stats_.triangles += DrawBatches(hulls_, true);
        glCullFace(GL_BACK);
        glStencilMask(0xFF);
    }
    glDisable(GL_STENCIL_TEST);
}

void GlRenderer::SkyPass(const View& v) {
    if (v.camera->clearFlags != Camera::ClearFlags::SolidColor) return;
    const Matrix4 inv = glm::inverse(v.viewProj);
    const int rows = SkyRows(inv, v.eye, v.sh);
    if (rows <= 0) return;  // every pixel looks below the horizon: the clear colour is the sky there
    glEnable(GL_SCISSOR_TEST);
    // Scissor coordinates start at the bottom, so the top rows begin at sh - rows: 521 rows of
    // 1000 start at y = 479.
    glScissor(0, v.sh - rows, v.sw, rows);
    sky_.Use();
    glUniformMatrix4fv(sky_.Uniform("uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(sky_.Uniform("uCameraPos"), 1, glm::value_ptr(v.eye));
    const Vector3 zenith = Rgb(v.camera->clearColor);
    const Vector3 horizon = SkyHorizon(*v.camera);
    glUniform3fv(sky_.Uniform("uZenith"), 1, glm::value_ptr(zenith));
    glUniform3fv(sky_.Uniform("uHorizon"), 1, glm::value_ptr(horizon));
    // Lets a fragment at exactly the cleared depth of 1 pass, which GL_LESS would refuse.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
}

void GlRenderer::BlendedPass(const View& v) {
    // The state is set before the early return because ParticlePass relies on this blending even
    // when there are no blended meshes.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that blending over an opaque pixel leaves it opaque: 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GlProgram* lit = Lit(v);
    if (blended_.empty() || !lit) return;
    lit->Use();  // its uniforms are the opaque pass's
    stats_.triangles += DrawBatches(blended_);
}

void GlRenderer::ParticlePass(const View& v) {
    // World particles as camera-facing soft sprites, then world-space canvases; blended, depth tested.
    glDisable(GL_CULL_FACE);
    if (!list_.worldParticles().empty()) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        // Leaves `coplanar` off, as particles lie at different depths and have to keep their
        // order.
        quads_.Begin(v.viewProj, fonts_.texture());
        // All sprites share the camera's right and up axes, so they are parallel to the view plane
        // instead of each turning towards the eye.
        const Quaternion rot = glm::normalize(v.camera->transform().rotation());
        const Vector3 right = rot * Vec3::right, up = rot * Vec3::up;
        const Vector2 white = fonts_.whiteUV();
        for (const ParticleEffect* p : list_.worldParticles()) {
            for (const ParticleEffect::Particle& q : p->particles()) {
                if (q.color.a <= 0.f || q.size <= 0.f) continue;
                const float h = q.size * 0.5f;
                const Vector3 r = right * h, u = up * h;
                const GlQuadBatch::Corner corners[4] = {
                    {q.position - r - u, white, {-h, -h}},
                    {q.position + r - u, white, {h, -h}},
                    {q.position + r + u, white, {h, h}},
                    {q.position - r + u, white, {-h, h}},
                };
                // Corner offsets and half size are in the same units, so their ratio runs from -1
                // to 1 across the sprite, which is what the Disc shape measures.
                quads_.Add(corners, q.color, GlQuadBatch::Shape::Disc, {h, h});
            }
        }
        // Drawn now, so that the particles are under the world canvases and use the depth and
        // blend state set above.
        quads_.Flush();
    }
    ui_->DrawWorld(*v.camera, v.viewProj, v.sh);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

void GlRenderer::UpscalePass(const View& v) {
    if (v.direct) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, v.target);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, v.framebuffer);
    // Copies colour only, since GL allows linear filtering for colour but not for depth or
    // stencil. Scissoring would crop the blit, so it has to be off by now, as SkyPass leaves it.
    glBlitFramebuffer(0, 0, v.sw, v.sh, 0, 0, v.width, v.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

}  // namespace pl
