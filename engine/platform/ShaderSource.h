#pragma once
// Shaders are written once, in the common ground of GLSL 3.30 core and GLSL ES 3.00; the
// platform puts the right first lines in front: "#version 330 core" on the desktop,
// "#version 300 es" and default precisions in the browser.
#include <string>
#include <string_view>

namespace Engine {

enum class ShaderDialect { Glsl330Core, GlslEs300 };

/// The dialect the GL context of this build speaks.
ShaderDialect NativeShaderDialect();

/// `body` with the dialect's version line (and, for ES, default precisions) in front. A
/// `#version` line already at the top of `body` is replaced, so older sources still compile.
std::string WithShaderPreamble(std::string_view body, ShaderDialect dialect = NativeShaderDialect());

}  // namespace Engine
