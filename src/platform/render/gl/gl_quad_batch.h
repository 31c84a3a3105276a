#pragma once
// GlQuadBatch: coloured, textured quads drawn in as few draw calls as possible: the UI (images, glyphs,
// carets), screen and world particles and world-space canvases. Quads are queued and drawn by Flush, which
// also runs when the batch is full or the transform or texture changes. Needs a current GL context for every
// call, including destruction.
//
// Each corner carries, besides its position, texture coordinate and colour, a "shape" that the fragment
// shader evaluates: its offset from the centre of the quad's full rect (`local`), that rect's half size and
// a corner radius, in the same units as the positions. Shapes, each drawn by a program of its own so that a
// pixel pays only for what its shape needs:
//  - Plain: the texture's red channel times the colour (glyphs);
//  - Flat: the colour alone, the texture is not read (fills, lines, carets);
//  - Rounded: a rectangle with rounded corners, anti-aliased; a radius of half the smaller side gives a
//    circle or a pill (the texture is not read);
//  - Disc: a soft round spot for particles (the texture is not read).
// Fragments whose alpha comes out at about 0 (<= 0.002) are discarded.
//
// Order: quads are drawn in the order they were added, as far as it shows. With `coplanar` (Begin) the quads
// lie in one plane over what is behind them, so two that do not overlap may be drawn in either order: a quad
// is then drawn together with earlier quads of its shape when nothing added in between overlaps it (by
// bounding boxes, grown by kOverlapMargin), which keeps a UI to a few draws. Flat quads of full alpha are
// drawn with blending off (the result is the same) when the caller has blending on.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/color.h"
#include "platform/render/gl/gl_program.h"

namespace pl {

class GlQuadBatch {
public:
    enum class Shape { Plain = 0, Rounded = 1, Disc = 2, Flat = 3 };

    struct Corner {
        Vector3 position;
        Vector2 uv;
        Vector2 local;
    };

    // Quads closer than this (in position units) count as overlapping when the order is chosen.
    static constexpr float kOverlapMargin = 1.f;

    GlQuadBatch() = default;
    ~GlQuadBatch();
    GlQuadBatch(const GlQuadBatch&) = delete;
    GlQuadBatch& operator=(const GlQuadBatch&) = delete;

    // Builds the shaders and buffers; false (logged) when a shader fails.
    bool Init();

    // Starts drawing with `transform` (positions to clip space) and `texture` (a GL_R8 texture); flushes
    // what was queued under other values first. `coplanar`: see Order above (particles at different depths
    // are not coplanar).
    void Begin(const Matrix4& transform, unsigned texture, bool coplanar = false);
    // One quad: corners in order bottom-left, bottom-right, top-right, top-left (as seen when drawn).
    void Add(const Corner (&corners)[4], const Color& color, Shape shape = Shape::Plain, Vector2 halfSize = {0, 0},
             float radius = 0.f);
    // An axis-aligned rectangle at depth z of the rect [min, max]; the shape is evaluated over `shapeMin`..
    // `shapeMax` (the full rect of an image even when only part of it is drawn). uv0/uv1: bottom-left and
    // top-right texture coordinates.
    void AddRect(Vector2 min, Vector2 max, Vector2 uv0, Vector2 uv1, const Color& color, Shape shape = Shape::Plain,
                 float radius = 0.f, float z = 0.f);
    void AddRect(Vector2 min, Vector2 max, Vector2 shapeMin, Vector2 shapeMax, Vector2 uv0, Vector2 uv1,
                 const Color& color, Shape shape, float radius, float z = 0.f);
    // A Rounded rect of `shapeMin`..`shapeMax` drawn over [min, max] (inside the shape), with positions in
    // pixels of the target: the part where the shape covers every pixel in full (at least a pixel inside the
    // edge and clear of the corners) is drawn Flat and only the rim Rounded; the pixels come out as AddRect
    // with Shape::Rounded would draw them.
    void AddRoundedRectInPixels(Vector2 min, Vector2 max, Vector2 shapeMin, Vector2 shapeMax, const Color& color,
                                float radius, float z = 0.f);
    // Ends a group of quads (one UI element): what follows is ordered on its own (coplanar batches).
    void Split() { split_ = true; }
    // Draws the queued quads.
    void Flush();

    [[nodiscard]] std::size_t drawCalls() const { return drawCalls_; }
    void ResetStats() { drawCalls_ = 0; }

private:
    struct Vertex {
        float position[3];
        float uv[2];
        float local[4];  // offset from the rect's centre (xy), the rect's half size (zw)
        float shape[2];  // corner radius, shape kind
        std::uint8_t color[4];
    };
    static_assert(sizeof(Vertex) == 48);
    static constexpr std::size_t kMaxQuads = 8192;
    // Shape, with Flat split by whether it blends.
    enum Kind { kPlain, kRounded, kDisc, kFlat, kOpaque, kKinds };
    // Consecutive quads of one kind from one element, and their bounds.
    struct Group {
        int kind = 0;
        std::size_t first = 0, count = 0;  // quads
        Vector2 min{0.f}, max{0.f};
    };
    struct Run {
        int kind = 0;
        std::vector<std::size_t> groups;
    };

    [[nodiscard]] bool Overlaps(const Run& run, const Group& g) const;
    void DrawRun(int kind, std::size_t firstQuad, std::size_t quads, bool blending);

    GlProgram programs_[4];  // by Shape
    Matrix4 programTransform_[4];
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::vector<Vertex> vertices_, ordered_;
    std::vector<Group> groups_;
    std::vector<Run> runs_;
    bool ready_ = false;
    bool split_ = true;
    bool coplanar_ = false;
    Matrix4 transform_{1.f};
    unsigned texture_ = 0;
    std::size_t drawCalls_ = 0;
};

}  // namespace pl
