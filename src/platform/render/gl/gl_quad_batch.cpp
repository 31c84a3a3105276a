#include "platform/render/gl/gl_quad_batch.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

namespace pl {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aLocal;
layout(location = 3) in vec2 aShape;
layout(location = 4) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUV;
out vec4 vLocal;
flat out vec2 vShape;
out vec4 vColor;
void main() {
    vUV = aUV;
    vLocal = aLocal;
    vShape = aShape;
    vColor = aColor;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vLocal;
flat in vec2 vShape;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float a = texture(uAtlas, vUV).r;
    int kind = int(vShape.y + 0.5);
    if (kind == 1) {
        float r = vShape.x;
        vec2 q = abs(vLocal.xy) - (vLocal.zw - vec2(r));
        float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
        float aa = max(fwidth(d), 1e-4);
        a *= clamp(0.5 - d / aa, 0.0, 1.0);
    } else if (kind == 2) {
        float r = length(vLocal.xy / max(vLocal.zw, vec2(1e-6)));
        a *= 1.0 - smoothstep(0.45, 1.0, r);
    }
    if (a * vColor.a <= 0.002) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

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
    if (!program_.Build("quads", kVertex, kFragment)) return false;
    program_.Use();
    glUniform1i(program_.Uniform("uAtlas"), 0);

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
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxQuads * 4 * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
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
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    vertices_.reserve(kMaxQuads * 4);
    return true;
}

void GlQuadBatch::Begin(const Matrix4& transform, unsigned texture) {
    if (transform != transform_ || texture != texture_) Flush();
    transform_ = transform;
    texture_ = texture;
}

void GlQuadBatch::Add(const Corner (&corners)[4], const Color& color, Shape shape, Vector2 halfSize, float radius) {
    if (!program_.valid()) return;
    if (vertices_.size() + 4 > kMaxQuads * 4) Flush();
    const std::uint8_t c[4] = {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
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
    const Vector2 centre = (shapeMin + shapeMax) * 0.5f, half = (shapeMax - shapeMin) * 0.5f;
    const Corner corners[4] = {
        {{min.x, min.y, z}, {uv0.x, uv0.y}, Vector2{min.x, min.y} - centre},
        {{max.x, min.y, z}, {uv1.x, uv0.y}, Vector2{max.x, min.y} - centre},
        {{max.x, max.y, z}, {uv1.x, uv1.y}, Vector2{max.x, max.y} - centre},
        {{min.x, max.y, z}, {uv0.x, uv1.y}, Vector2{min.x, max.y} - centre},
    };
    Add(corners, color, shape, half, radius);
}

void GlQuadBatch::Flush() {
    if (vertices_.empty() || !program_.valid()) {
        vertices_.clear();
        return;
    }
    program_.Use();
    glUniformMatrix4fv(program_.Uniform("uTransform"), 1, GL_FALSE, glm::value_ptr(transform_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Orphan the buffer so that the driver need not wait for the previous draw from it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxQuads * 4 * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++drawCalls_;
    vertices_.clear();
}

}  // namespace pl
