#pragma once
// GlQuadBatch: coloured, textured quads drawn with one shader in as few draw calls as possible: the UI
// (images, glyphs, carets), screen and world particles and world-space canvases. Quads are queued in order
// and drawn in that order by Flush, which also runs when the batch is full or the transform or texture
// changes. Needs a current GL context for every call, including destruction.
//
// Each corner carries, besides its position, texture coordinate and colour, a "shape" that the fragment
// shader evaluates: its offset from the centre of the quad's full rect (`local`), that rect's half size and
// a corner radius, in the same units as the positions. Shapes: Plain (the texture's red channel times the
// colour: glyphs, or the atlas's white texel for flat fills), Rounded (a rectangle with rounded corners,
// anti-aliased; a radius of half the smaller side gives a circle or a pill) and Disc (a soft round spot for
// particles).
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/color.h"
#include "platform/render/gl/gl_program.h"

namespace pl {

class GlQuadBatch {
public:
    enum class Shape { Plain = 0, Rounded = 1, Disc = 2 };

    struct Corner {
        Vector3 position;
        Vector2 uv;
        Vector2 local;
    };

    GlQuadBatch() = default;
    ~GlQuadBatch();
    GlQuadBatch(const GlQuadBatch&) = delete;
    GlQuadBatch& operator=(const GlQuadBatch&) = delete;

    // Builds the shader and buffers; false (logged) when the shader fails.
    bool Init();

    // Starts drawing with `transform` (positions to clip space) and `texture` (a GL_R8 texture); flushes
    // what was queued under other values first.
    void Begin(const Matrix4& transform, unsigned texture);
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

    GlProgram program_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::vector<Vertex> vertices_;
    Matrix4 transform_{1.f};
    unsigned texture_ = 0;
    std::size_t drawCalls_ = 0;
};

}  // namespace pl
