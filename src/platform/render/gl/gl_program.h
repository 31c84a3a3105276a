#pragma once
// GlProgram: a linked GLSL program (vertex + fragment shader) of the GL renderer. Needs a current GL context
// for every call, including destruction. Uniform locations are looked up once and cached by name.
#include <string>
#include <string_view>
#include <unordered_map>

namespace pl {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; on failure logs the compiler's message under `name` and returns false (the program
    // then stays empty and Use() binds nothing).
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource);
    [[nodiscard]] bool valid() const { return id_ != 0; }
    [[nodiscard]] unsigned id() const { return id_; }
    void Use() const;

    // Location of a uniform (-1 when the program has none of that name; setting -1 is a no-op in GL).
    [[nodiscard]] int Uniform(const char* uniformName);

private:
    unsigned id_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

}  // namespace pl
