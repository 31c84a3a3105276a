/*
 * Queues quads as four CPU vertices each and turns them into as few indexed draws as the drawing
 * order allows. Add appends to vertices_ and extends or opens a group, a stretch of quads of one
 * kind with its bounding box. Flush gathers the groups into runs, copies their vertices in run
 * order into one buffer and issues one draw per run through DrawRun. All queued quads share the
 * transform and texture last given to Begin. Init has to succeed first: until ready_ is set, Add
 * returns at once and Flush only empties the queue.
 */
#include "platform/render/gl/gl_quad_batch.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <string>

namespace pl {
namespace {

// One program per shape (SHAPE is the Shape's value): each passes on only what its shape reads, and the colour
// is the same at every corner of a quad, so it is not interpolated.
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aLocal;
layout(location = 3) in vec2 aShape;
layout(location = 4) in vec4 aColor;
uniform mat4 uTransform;
flat out vec4 vColor;
#if SHAPE == 0
out vec2 vUV;
#elif SHAPE == 1 || SHAPE == 2
out vec2 vLocal;
flat out vec3 vHalfRadius;  // the rect's half size, the corner radius
#endif
void main() {
    vColor = aColor;
#if SHAPE == 0
    vUV = aUV;
#elif SHAPE == 1 || SHAPE == 2
    vLocal = aLocal.xy;
    vHalfRadius = vec3(aLocal.zw, aShape.x);
#endif
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// For SHAPE 1, d is the signed distance to the rounded edge, negative inside. With half size (10,
// 5), radius 2 and vLocal (10, 0), q is (2, -3) and d is 2 + 0 - 2 = 0, so a is 0.5 right on the
// edge. The floor under fwidth avoids dividing by zero where d does not change between pixels.
const char* kFragment = R"(
flat in vec4 vColor;
#if SHAPE == 0
in vec2 vUV;
uniform sampler2D uAtlas;
#elif SHAPE == 1 || SHAPE == 2
in vec2 vLocal;
flat in vec3 vHalfRadius;
#endif
out vec4 fragColor;
void main() {
#if SHAPE == 0
    float a = texture(uAtlas, vUV).r;
#elif SHAPE == 1
    float r = vHalfRadius.z;
    vec2 q = abs(vLocal) - (vHalfRadius.xy - vec2(r));
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
    float aa = max(fwidth(d), 1e-4);
    float a = clamp(0.5 - d / aa, 0.0, 1.0);
#elif SHAPE == 2
    float r = length(vLocal / max(vHalfRadius.xy, vec2(1e-6)));
    float a = 1.0 - smoothstep(0.45, 1.0, r);
#else
    float a = 1.0;  // quads of no alpha are not queued
#endif
#if SHAPE != 3
    if (a * vColor.a <= 0.002) discard;
#endif
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Clamps before scaling, so values above 1 give 255 instead of wrapping in the cast. 0.5 gives
// 127.5, which rounds to 128; an alpha of 0.999 already rounds to 255 and so counts as opaque in
// Add.
std::uint8_t Byte(float v) {
    const float c = v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
    return static_cast<std::uint8_t>(std::lround(c * 255.f));
}

}  // namespace

GlQuadBatch::~GlQuadBatch() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

bool GlQuadBatch::Init() {
    static const char* const kNames[4] = {"quads plain", "quads rounded", "quads disc", "quads flat"};
    for (int shape = 0; shape < 4; ++shape) {
        // The defines go in front of the shared sources because #version has to come before
        // everything else in a GLSL shader.
        const std::string defines = "#version 330 core\n#define SHAPE " + std::to_string(shape) + "\n";
        const std::string vs = defines + kVertex, fs = defines + kFragment;
        if (!programs_[shape].Build(kNames[shape], vs.c_str(), fs.c_str())) return false;
        // Uniforms are zero after linking, so this records what the program really holds; the
        // first draw with a different transform then uploads it.
        programTransform_[shape] = Matrix4(0.f);
    }
    programs_[0].Use();
    // The sampler is set once, on the program in use, to unit 0, which is the unit Flush binds the
    // texture to.
    glUniform1i(programs_[0].Uniform("uAtlas"), 0);

    // The index pattern is the same for every batch, so it is uploaded once for the largest one.
    // Quad 2, for instance, has b = 8 and the indices 8, 9, 10, 8, 10, 11.
    std::vector<std::uint32_t> indices(kMaxQuads * 6);
    for (std::uint32_t q = 0; q < kMaxQuads; ++q) {
        const std::uint32_t b = q * 4;
        // Two triangles per quad; quads are drawn without face culling, so either winding shows.
        const std::uint32_t idx[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(idx, idx + 6, indices.begin() + q * 6);
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array records the element buffer bound while it is bound, and each attribute
    // pointer records the array buffer current at that call. Both buffers must therefore be bound
    // after this line and before the pointers are set.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, local)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, shape)));
    glEnableVertexAttribArray(4);
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    vertices_.reserve(kMaxQuads * 4);
    ordered_.reserve(kMaxQuads * 4);
    ready_ = true;
    return true;
}

void GlQuadBatch::Begin(const Matrix4& transform, unsigned texture, bool coplanar) {
    // The flush has to come before the assignments, since it draws the queued quads with the old
    // members. Equal values leave the queue alone, so several callers can share one batch.
    if (transform != transform_ || texture != texture_ || coplanar != coplanar_) Flush();
    transform_ = transform;
    texture_ = texture;
    coplanar_ = coplanar;
}

void GlQuadBatch::Add(const Corner (&corners)[4], const Color& color, Shape shape, Vector2 halfSize, float radius) {
    if (!ready_) return;
    const std::uint8_t c[4] = {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
    int kind = static_cast<int>(shape);
    if (shape == Shape::Flat) {
        // The test is on the rounded byte, so an alpha of 0.001 is dropped as well. Other shapes
        // with no alpha are queued and discarded per fragment.
        if (c[3] == 0) return;  // draws nothing
        kind = c[3] == 255 ? kOpaque : kFlat;
    }
    // Flushing here, before the quad's index is taken, makes a full batch restart at quad 0 with a
    // new group. The transform and texture stay set, so the caller need not call Begin again.
    if (vertices_.size() + 4 > kMaxQuads * 4) Flush();
    Vector2 lo{corners[0].position}, hi = lo;
    for (const Corner& k : corners) {
        lo = glm::min(lo, Vector2(k.position));
        hi = glm::max(hi, Vector2(k.position));
    }
    const std::size_t quad = vertices_.size() / 4;
    // Flat, Flat, Plain, Flat of equal alpha class gives three groups, starting at quads 0, 2 and
    // 3. A Split or a flush also forces a new group.
    if (split_ || groups_.empty() || groups_.back().kind != kind) {
        groups_.push_back({kind, quad, 0, lo, hi});
        split_ = false;
    }
    Group& g = groups_.back();
    ++g.count;
    // The bounds only grow and cover x and y alone. A box larger than its quads can only report
    // extra overlaps, which costs a draw but keeps the order right.
    g.min = glm::min(g.min, lo);
    g.max = glm::max(g.max, hi);
    for (const Corner& k : corners) {
        Vertex v{};
        v.position[0] = k.position.x, v.position[1] = k.position.y, v.position[2] = k.position.z;
        v.uv[0] = k.uv.x, v.uv[1] = k.uv.y;
        v.local[0] = k.local.x, v.local[1] = k.local.y, v.local[2] = halfSize.x, v.local[3] = halfSize.y;
        v.shape[0] = radius;
        v.shape[1] = static_cast<float>(shape);
        std::copy(c, c + 4, v.color);
        vertices_.push_back(v);
    }
}

void GlQuadBatch::AddRect(Vector2 min, Vector2 max, Vector2 uv0, Vector2 uv1, const Color& color, Shape shape,
                          float radius, float z) {
    AddRect(min, max, min, max, uv0, uv1, color, shape, radius, z);
}

void GlQuadBatch::AddRect(Vector2 min, Vector2 max, Vector2 shapeMin, Vector2 shapeMax, Vector2 uv0, Vector2 uv1,
                          const Color& color, Shape shape, float radius, float z) {
    // Offsets are taken from the centre of the full shape, not of the drawn part. For a shape from
    // x 0 to 100 drawn over 0 to 50, local x runs from -50 to 0 with a half size of 50, so the cut
    // at 50 gets no rounded edge.
    const Vector2 centre = (shapeMin + shapeMax) * 0.5f, half = (shapeMax - shapeMin) * 0.5f;
    const Corner corners[4] = {
        {{min.x, min.y, z}, {uv0.x, uv0.y}, Vector2{min.x, min.y} - centre},
        {{max.x, min.y, z}, {uv1.x, uv0.y}, Vector2{max.x, min.y} - centre},
        {{max.x, max.y, z}, {uv1.x, uv1.y}, Vector2{max.x, max.y} - centre},
        {{min.x, max.y, z}, {uv0.x, uv1.y}, Vector2{min.x, max.y} - centre},
    };
    Add(corners, color, shape, half, radius);
}

void GlQuadBatch::AddRoundedRectInPixels(Vector2 min, Vector2 max, Vector2 shapeMin, Vector2 shapeMax,
                                         const Color& color, float radius, float z) {
    const Vector2 size = shapeMax - shapeMin;
    const Vector2 none{0.f};
    // Written as a negation so that a NaN radius also takes the plain path. A side shorter than
    // two radii would make the cut lines cross.
    if (!(radius >= 1.f) || size.x < 2.f * radius || size.y < 2.f * radius) {
        AddRect(min, max, shapeMin, shapeMax, none, none, color, Shape::Rounded, radius, z);
        return;
    }
    // The shape's distance to its edge, d, changes by at most a pixel per pixel, so the anti-aliasing width
    // fwidth(d) is at most 2 and every pixel with d <= -1 is covered in full: the pixels at least one pixel
    // inside a straight edge, between the corners' squares. Cut lines (in each axis): the edge, a pixel in,
    // the radius in; cells between them. Shared cut values keep the cells seamless.
    float xs[6] = {shapeMin.x,          shapeMin.x + 1.f, shapeMin.x + radius,
                   shapeMax.x - radius, shapeMax.x - 1.f, shapeMax.x};
    float ys[6] = {shapeMin.y,          shapeMin.y + 1.f, shapeMin.y + radius,
                   shapeMax.y - radius, shapeMax.y - 1.f, shapeMax.y};
    // Keeps the cuts in ascending order when rounding puts one slightly before its neighbour, as
    // can happen where the side is exactly two radii. For 0 to 10 with radius 5 they are 0, 1, 5,
    // 5, 9, 10.
    for (int k = 1; k < 6; ++k) {
        xs[k] = std::max(xs[k], xs[k - 1]);
        ys[k] = std::max(ys[k], ys[k - 1]);
    }
    if (xs[3] - xs[2] < 1.f && ys[3] - ys[2] < 1.f) {  // a circle, or nearly: no inside worth a cut
        AddRect(min, max, shapeMin, shapeMax, none, none, color, Shape::Rounded, radius, z);
        return;
    }
    // Cells as [x from, x to) x [y from, y to) in cut indices: the covered cross first, then the rim.
    static constexpr int kCells[][5] = {
        {2, 3, 1, 4, 1}, {1, 2, 2, 3, 1}, {3, 4, 2, 3, 1},                   // flat: the cross
        {0, 2, 0, 2, 0}, {3, 5, 0, 2, 0}, {0, 2, 3, 5, 0}, {3, 5, 3, 5, 0},  // corners
        {2, 3, 0, 1, 0}, {2, 3, 4, 5, 0}, {0, 1, 2, 3, 0}, {4, 5, 2, 3, 0},  // the pixel along each edge
    };
    // A 100 by 40 shape at the origin with radius 10 has x cuts 0, 1, 10, 90, 99, 100 and y cuts
    // 0, 1, 10, 30, 39, 40. The first cell is then the flat block from (10, 1) to (90, 39).
    for (const auto& cell : kCells) {
        const Vector2 lo = glm::max(Vector2{xs[cell[0]], ys[cell[2]]}, min);
        const Vector2 hi = glm::min(Vector2{xs[cell[1]], ys[cell[3]]}, max);
        // Drops cells clipped away by [min, max] and those of no width, such as the side strips of
        // the cross when the radius is 1.
        if (!(hi.x > lo.x && hi.y > lo.y)) continue;
        // Gives each cell its own bounds. Grouped together, the four corners would span the whole
        // shape and appear to overlap everything drawn inside it.
        Split();
        AddRect(lo, hi, shapeMin, shapeMax, none, none, color, cell[4] ? Shape::Flat : Shape::Rounded, radius, z);
    }
}

bool GlQuadBatch::Overlaps(const Run& run, const Group& g) const {
    for (const std::size_t i : run.groups) {
        const Group& o = groups_[i];
        // An interval test on both axes with the margin added: a box ending at x = 10 overlaps one
        // starting at 10.5 but not one starting at 11.
        if (o.min.x < g.max.x + kOverlapMargin && g.min.x < o.max.x + kOverlapMargin &&
            o.min.y < g.max.y + kOverlapMargin && g.min.y < o.max.y + kOverlapMargin)
            return true;
    }
    return false;
}

void GlQuadBatch::DrawRun(int kind, std::size_t firstQuad, std::size_t quads, bool blending) {
    const int shape = kind == kOpaque ? static_cast<int>(Shape::Flat) : kind;
    GlProgram& program = programs_[shape];
    program.Use();
    // Uniform values belong to a program, so each program has its own record of the transform last
    // uploaded to it.
    if (programTransform_[shape] != transform_) {
        glUniformMatrix4fv(program.Uniform("uTransform"), 1, GL_FALSE, glm::value_ptr(transform_));
        programTransform_[shape] = transform_;
    }
    if (kind == kOpaque && blending) glDisable(GL_BLEND);
    // With an element buffer bound, the last argument is a byte offset: a run starting at quad 3
    // begins at 3 * 6 * 4 = 72.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(firstQuad * 6 * sizeof(std::uint32_t)));
    if (kind == kOpaque && blending) glEnable(GL_BLEND);
    ++drawCalls_;
}

void GlQuadBatch::Flush() {
    if (vertices_.empty() || !ready_) {
        vertices_.clear();
        groups_.clear();
        split_ = true;
        return;
    }
    // Each group joins the latest run of its kind that it may be drawn with: one that nothing drawn after it
    // overlaps (coplanar), or the last run (otherwise).
    std::size_t runCount = 0;
    // Walks back from the newest run. Given Flat A, Plain B, Flat C in a coplanar batch, C passes
    // over B's run and joins A's if it does not overlap B, making two draws; otherwise the search
    // stops and C opens a third run.
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        const Group& g = groups_[i];
        std::size_t target = runCount;
        for (std::size_t r = runCount; r-- > 0;) {
            if (runs_[r].kind == g.kind) {
                target = r;
                break;
            }
            if (!coplanar_ || Overlaps(runs_[r], g)) break;
        }
        if (target == runCount) {
            // runs_ is not shrunk between flushes, so the index vectors inside keep their
            // capacity; only the first runCount entries are meaningful now.
            if (runs_.size() <= runCount) runs_.emplace_back();
            runs_[runCount].kind = g.kind;
            runs_[runCount].groups.clear();
            ++runCount;
        }
        runs_[target].groups.push_back(i);
    }
    // The index buffer is fixed, so merged groups must lie next to each other in the vertex data
    // for one draw to cover them.
    ordered_.clear();
    for (std::size_t r = 0; r < runCount; ++r)
        for (const std::size_t i : runs_[r].groups) {
            const auto from = vertices_.begin() + static_cast<std::ptrdiff_t>(groups_[i].first * 4);
            ordered_.insert(ordered_.end(), from, from + static_cast<std::ptrdiff_t>(groups_[i].count * 4));
        }

    const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // New storage of the size in use: the driver need not wait for the last draw from the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ordered_.size() * sizeof(Vertex)), ordered_.data(),
                 GL_STREAM_DRAW);
    std::size_t first = 0;
    // Visits the runs in the same order as the copy above, which is what makes `first` match each
    // run's place in the buffer.
    for (std::size_t r = 0; r < runCount; ++r) {
        std::size_t quads = 0;
        for (const std::size_t i : runs_[r].groups) quads += groups_[i].count;
        DrawRun(runs_[r].kind, first, quads, blending);
        first += quads;
    }
    glBindVertexArray(0);
    vertices_.clear();
    groups_.clear();
    split_ = true;
}

}  // namespace pl
