/*
 * Builds a GL program from two shader sources and caches its uniform locations. Build has to
 * succeed before Use or Uniform has any effect, and a later Build replaces the program along with
 * its cache.
 */
#include "platform/render/gl/gl_program.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "platform/core/log.h"

namespace pl {
namespace {

// Returns the shader's name, or 0 after logging the compiler's message; a failed shader is deleted
// here, so the caller has nothing to free.
GLuint Compile(std::string_view name, GLenum stage, const char* source) {
    const GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return s;
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // The log length can be 0, so at least one byte is kept for the buffer.
    std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(s, length, nullptr, text.data());
    Log::Error(std::string("GL: the ") + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader of '" +
               std::string(name) + "' does not compile: " + text);
    glDeleteShader(s);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource) {
    // The old program goes first, so a failed rebuild leaves the object empty. Its cached
    // locations go too, since they mean nothing in another program.
    if (id_) glDeleteProgram(id_);
    id_ = 0;
    uniforms_.clear();
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = vs ? Compile(name, GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // A deleted shader lives on while attached, so the program now holds the last reference and
    // frees it with itself.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
        std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(p, length, nullptr, text.data());
        Log::Error("GL: the program '" + std::string(name) + "' does not link: " + text);
        glDeleteProgram(p);
        return false;
    }
    id_ = p;
    return true;
}

void GlProgram::Use() const { glUseProgram(id_); }

int GlProgram::Uniform(const char* uniformName) {
    if (!id_) return -1;
    auto it = uniforms_.find(uniformName);
    if (it != uniforms_.end()) return it->second;
    const int loc = glGetUniformLocation(id_, uniformName);
    // A missing name is cached as -1 as well, so GL is not asked for it again.
    uniforms_.emplace(uniformName, loc);
    return loc;
}

}  // namespace pl
