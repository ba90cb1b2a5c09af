/*
 * Builds a GL program from two shader sources and sets its uniforms by name. The constructor
 * compiles both stages, links them and throws with the driver's log on failure, releasing the GL
 * objects it made. The Set overloads find their uniform through Location, which caches each
 * answer, and write to whichever program is current, so Use() has to come first.
 */
#include "engine/render/GlProgram.h"

#include <stdexcept>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

namespace Engine {

namespace {

GLuint Compile(const std::string& name, GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    // GL joins the two strings in order, which puts the #version line first, where GLSL requires
    // it.
    const char* parts[2] = {GlProgram::Preamble(), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one byte is kept, zero-filled, so log.data() is a valid empty string when the
        // driver reports no log.
        std::vector<char> log(static_cast<size_t>(std::max(1, length)));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error("Shader '" + name + "' (" + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 ") does not compile: " + log.data());
    }
    return shader;
}

}  // namespace

const char* GlProgram::Preamble() {
#if defined(__EMSCRIPTEN__) || defined(PLUNGER_GLES)
    // GLSL ES gives fragment shaders no default float precision, so one is declared here for both
    // stages.
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
    return "#version 330 core\n";
#endif
}

GlProgram::GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource) : name_(name) {
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // A constructor that throws never runs its destructor, so the finished vertex shader has
        // to be released here.
        glDeleteShader(vs);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Shaders still attached are only marked for deletion; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(std::max(1, length)));
        glGetProgramInfoLog(program_, length, nullptr, log.data());
        glDeleteProgram(program_);
        program_ = 0;
        throw std::runtime_error("Shader '" + name + "' does not link: " + log.data());
    }
}

GlProgram::~GlProgram() {
    // The name is zero after Abandon(), and then no GL call is made.
    if (program_) glDeleteProgram(program_);
}

void GlProgram::Use() const { glUseProgram(program_); }

int GlProgram::Location(const char* uniform) const {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    const int location = glGetUniformLocation(program_, uniform);
    // A missing uniform's -1 is cached too, so the driver is asked once per name; GL ignores
    // writes to location -1.
    locations_.emplace(uniform, location);
    return location;
}

void GlProgram::Set(const char* u, int v) const { glUniform1i(Location(u), v); }
void GlProgram::Set(const char* u, float v) const { glUniform1f(Location(u), v); }
void GlProgram::Set(const char* u, const glm::vec2& v) const { glUniform2fv(Location(u), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* u, const glm::vec3& v) const { glUniform3fv(Location(u), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* u, const glm::vec4& v) const { glUniform4fv(Location(u), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* u, const glm::mat3& v) const {
    // No transpose is asked for, because glm stores matrices by column, as GL expects.
    glUniformMatrix3fv(Location(u), 1, GL_FALSE, glm::value_ptr(v));
}
void GlProgram::Set(const char* u, const glm::mat4& v) const {
    glUniformMatrix4fv(Location(u), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace Engine
