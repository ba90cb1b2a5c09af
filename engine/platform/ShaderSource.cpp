/*
 * Builds a complete shader source by dropping a leading version line from the body and prepending
 * the chosen dialect's own, because GLSL accepts #version only ahead of all other code.
 */
#include "engine/platform/ShaderSource.h"

namespace Engine {

std::string WithShaderPreamble(std::string_view body, ShaderDialect dialect) {
    // Skip blank space before a leading #version line, and the line itself.
    const size_t first = body.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && body.substr(first, 8) == "#version") {
        const size_t end = body.find('\n', first);
        // A version line with no newline after it is the whole source, so the body becomes empty.
        body = end == std::string_view::npos ? std::string_view{} : body.substr(end + 1);
    }
    std::string out = dialect == ShaderDialect::GlslEs300
                          ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n"
                          : "#version 330 core\n";
    out.append(body);
    return out;
}

}  // namespace Engine
