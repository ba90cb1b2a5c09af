#pragma once
// A linked GL shader program with cached uniform locations. Owned by the Renderer;
// created and destroyed only while its context is current. Sources are written once,
// without a #version line, in the common ground of GLSL 3.30 core and GLSL ES 3.00;
// the platform's WithShaderPreamble puts the right version (and ES precisions) in front.
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

namespace Engine {

class GlProgram {
public:
    /// Compiles and links; throws std::runtime_error with the driver's log naming `name`.
    GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void Use() const;
    /// Location of a uniform (-1 when the driver optimised it away).
    int Location(const char* uniform) const;
    void Set(const char* uniform, int value) const;
    void Set(const char* uniform, float value) const;
    void Set(const char* uniform, const glm::vec2& value) const;
    void Set(const char* uniform, const glm::vec3& value) const;
    void Set(const char* uniform, const glm::vec4& value) const;
    void Set(const char* uniform, const glm::mat3& value) const;
    void Set(const char* uniform, const glm::mat4& value) const;

    /// Forgets the GL name without deleting it (the context is already gone).
    void Abandon() { program_ = 0; }

private:
    unsigned program_ = 0;
    std::string name_;
    mutable std::unordered_map<std::string, int> locations_;
};

}  // namespace Engine
