#pragma once
// GlRenderer: draws the loaded scenes (active and persistent) with OpenGL 3.3 core: the main camera's view
// of the lit meshes, the sun's shadow map, outlines, particles, the sky, world-space canvases, then the
// screen-space UI. It reads only presentation state (cameras, lights, render settings and pipeline, mesh
// renderers, outlines, particle effects, canvases) and changes none of it.
//
// A frame, in order (one function per pass; Stats::passMs times each):
//  1. Gather (RenderList): renderers, particles, outlines, the sun, the point and spot lights.
//  Cull: meshes against the camera's planes (MeshRenderer bounds; what is outside the view is not drawn),
//     shadow casters against the light's; up to kMaxLights point and spot lights whose range reaches into the
//     view, the nearest to the camera first.
//  Batch: instances sorted by mesh into one instance buffer, uploaded once.
//  2. Shadow map (when the sun casts shadows and RenderPipeline::shadowsActive()): one depth pass of the
//     casters inside the light's view of the camera's volume out to shadowDistance, at
//     mainLightShadowmapResolution texels per side (16-bit depth). Drawn again only when the light's projection
//     or a caster (its mesh, its placement) changed since the map was drawn; a still scene keeps its map.
//  3. The 3D view at renderScale x the target's size (an offscreen target unless the scale gives the target's
//     own size): opaque meshes batched by mesh (one instanced draw per mesh), culled against the camera's
//     planes by MeshRenderer bounds; outlined meshes mark the stencil, and their outline is an extruded shell
//     drawn where the stencil is unmarked (hidden where other geometry is in front of it); with SolidColor
//     clear flags the sky (a gradient from the clear colour overhead to the fog colour, or without fog a
//     lighter clear colour, at the horizon) where no mesh was drawn (the colour is cleared to the horizon's, and the
//     gradient drawn only over the rows that look above the horizon), else black; meshes with colour alpha
//     below 1, blended back to front; world particles as camera-facing soft sprites; world-space canvases.
//     The enabled camera of the greatest depth is drawn (cameras cover the whole screen); without one the view
//     is black.
//  4. Upscale (linear) to the target, then the screen-space UI at the target's full resolution.
// Shading: albedo = vertex colour x renderer colour (colours above 1 are held at 1); light = ambientLight +
// sun colour (Light::finalColor) x max(0, N.L) x shadow, N.L taken per vertex (for the flat-shaded low-poly
// meshes exactly per face), the shadow per pixel (2x2 filtered), fading out over the last tenth of the shadow
// distance; + for each point or spot light, per pixel, its final colour x max(0, N.L) / d^2 x
// (1 - (d / range)^4)^2 (d in world units, at least 0.1; a spot light also x its cone, softened over the outer
// fifth of the cone's cosine); then fog by view depth (RenderSettings's mode, colour, density or start and end). Shadow
// casters write only their faces turned away from the sun, so open surfaces facing it (ground planes) cast none.
// Colours are used as authored (no linearisation).
//
// Needs a current GL 3.3 core context for Init, Render and destruction.
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/gl/gl_font_atlas.h"
#include "platform/render/gl/gl_mesh_cache.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_quad_batch.h"
#include "platform/render/gl/gl_render_target.h"
#include "platform/render/gl/gl_ui_renderer.h"
#include "platform/render/gl/render_list.h"
#include "platform/render/gl/shadow_projection.h"

namespace pl {

class GlRenderer {
public:
    // The passes of a frame, in drawing order (Ui: world-space canvases, the upscale and the screen UI).
    enum class Pass { Cull, Batch, Shadow, Opaque, Outline, Sky, Blended, Particles, Ui };
    static constexpr int kPassCount = 9;
    [[nodiscard]] static const char* PassName(Pass pass);

    struct Stats {
        int meshes = 0;            // renderers gathered
        int visible = 0;           // drawn after culling
        int shadowCasters = 0;     // drawn into the shadow map
        int batches = 0;           // instanced mesh draws of the view (opaque, outlines, blended)
        int lights = 0;            // point and spot lights drawn
        long triangles = 0;        // triangles drawn by the view's mesh batches (instances included)
        long shadowTriangles = 0;  // triangles drawn into the shadow map (0 when the map was kept)
        bool shadows = false;
        bool shadowMapKept = false;               // the casters and the light stood still: last frame's map was used
        int sceneWidth = 0, sceneHeight = 0;      // the 3D view's resolution
        std::array<double, kPassCount> passMs{};  // milliseconds of each pass on this thread (see SetPassTiming)
    };

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False (logged) when the context is older than 3.3 or a shader fails; the renderer then draws nothing.
    bool Init();
    // Draws one frame into `framebuffer` (0: the window's) of width x height pixels. The target needs depth
    // and stencil buffers, and its size should be the Screen's (cameras and canvases lay out by it).
    void Render(unsigned framebuffer, int width, int height);

    [[nodiscard]] const Stats& stats() const { return stats_; }
    // With `finish`, every pass ends with glFinish, so that its passMs holds the GL work it caused too (on a
    // software renderer: the rasterising). For measuring only: it keeps the passes from overlapping.
    void SetPassTiming(bool finish) { finishPasses_ = finish; }

private:
    struct Batch {
        const GlMeshCache::Entry* entry = nullptr;
        std::size_t first = 0, count = 0;
        float nearest = 0.f;  // the least distance from the eye to an instance's bounding sphere; surroundings: max
    };
    struct Pick {
        std::size_t item;
        const GlMeshCache::Entry* entry;
        float key;  // blended: distance from the eye; opaque: its mesh's place in the frame's order of meshes
    };
    // What the passes of one view share: set up by BeginView and Cull, read by the later passes.
    struct View {
        const Camera* camera = nullptr;
        unsigned framebuffer = 0, target = 0;  // target: where the 3D view is drawn (framebuffer when direct)
        int width = 0, height = 0, sw = 0, sh = 0;
        bool direct = true;
        float scale = 1.f;
        Matrix4 viewProj{1.f};
        Camera::FrustumPlanes planes{};
        Vector3 eye{0.f}, forward{0.f, 0.f, 1.f};
        Vector3 sunDir{0.f, -1.f, 0.f};
        Color sunColor = Color::black();
        bool shadows = false;
        ShadowProjection shadow;
        int fogMode = 0;
    };

    void DrawView(const Camera& camera, unsigned framebuffer, int width, int height);
    bool BeginView(const Camera& camera, unsigned framebuffer, int width, int height, View& view);
    void CullPass(View& view);
    void CullLights(const View& view);
    void BatchPass(const View& view);
    void ShadowPass(const View& view);
    void OpaquePass(const View& view);
    void OutlinePass(const View& view);
    void SkyPass(const View& view);
    void BlendedPass(const View& view);
    void ParticlePass(const View& view);
    void UpscalePass(const View& view);
    // Runs `pass`, adding its time to stats_.passMs.
    template <class F>
    void Timed(Pass pass, F&& run);
    // `shared`: draw each mesh's shared (position-only) vertex array.
    // Returns the triangles drawn.
    long DrawBatches(const std::vector<Batch>& batches, bool shared = false) const;
    void EnsureShadowMap(int resolution);
    // The lit program for the view's shadows, fog and lights, built the first time it is needed; null (logged
    // once) when it does not build.
    [[nodiscard]] GlProgram* Lit(const View& view);
    bool BuildLit(int variant);

    bool ready_ = false;
    GlMeshCache meshes_;
    // lights off/on x shadows off/on x fog none, linear, exponential, squared
    static constexpr int kLitVariants = 16;
    GlProgram lit_[kLitVariants];
    bool litFailed_[kLitVariants] = {};
    GlProgram depth_, hull_, sky_;
    GlQuadBatch quads_;
    GlFontAtlas fonts_;
    std::unique_ptr<GlUIRenderer> ui_;
    GlRenderTarget scene_;
    RenderList list_;
    unsigned instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    unsigned emptyVao_ = 0;
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowResolution_ = 0;
    // What the shadow map holds: a digest of the light's projection and of every caster drawn into it (mesh,
    // upload, placement); the map is drawn again only when it changes. 0: nothing valid.
    std::uint64_t shadowDigest_ = 0;

    bool finishPasses_ = false;

    // Per frame, kept to reuse their storage.
    std::vector<char> visible_;
    std::vector<Pick> opaquePicks_, blendedPicks_, casterPicks_;
    std::unordered_map<const GlMeshCache::Entry*, std::size_t> meshOrder_;
    std::vector<const Light*> lights_;
    std::vector<GlInstance> instances_;
    std::vector<Batch> opaque_, outlined_, hulls_, blended_, casters_;
    Stats stats_;
};

}  // namespace pl
