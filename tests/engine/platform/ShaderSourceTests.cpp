// One shader text serves both GL dialects: the platform's first lines go in front, and an
// old version line at the top gives way to them.
#include <gtest/gtest.h>

#include "engine/platform/ShaderSource.h"

using namespace Engine;

namespace {

struct Case {
    const char* body;
    ShaderDialect dialect;
    const char* expected;
};

TEST(ShaderSourceTests, PutsTheDialectsFirstLinesInFront) {
    const std::string es = "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n";
    const Case cases[] = {
        {"void main() {}\n", ShaderDialect::Glsl330Core, "#version 330 core\nvoid main() {}\n"},
        {"void main() {}\n", ShaderDialect::GlslEs300, "void main() {}\n"},
        {"#version 330 core\nin vec2 v;\n", ShaderDialect::GlslEs300, "in vec2 v;\n"},
        {"\n  #version 330 core\nin vec2 v;\n", ShaderDialect::Glsl330Core, "#version 330 core\nin vec2 v;\n"},
        {"#version 330 core", ShaderDialect::Glsl330Core, "#version 330 core\n"},
        // A version directive further down is the author's business, not a preamble.
        {"in vec2 v;\n#version 330 core\n", ShaderDialect::Glsl330Core, "#version 330 core\nin vec2 v;\n#version 330 core\n"},
    };
    for (const Case& c : cases) {
        std::string expected = c.expected;
        if (c.dialect == ShaderDialect::GlslEs300) expected = es + expected;
        EXPECT_EQ(WithShaderPreamble(c.body, c.dialect), expected) << c.body;
    }
}

TEST(ShaderSourceTests, TheVersionLineIsTheFirstLine) {
    for (ShaderDialect d : {ShaderDialect::Glsl330Core, ShaderDialect::GlslEs300}) {
        const std::string text = WithShaderPreamble("\n\nvoid main() {}\n", d);
        EXPECT_EQ(text.rfind("#version ", 0), 0u);
        EXPECT_EQ(text.find("#version", 1), std::string::npos);
    }
    EXPECT_EQ(NativeShaderDialect(), ShaderDialect::Glsl330Core);
}

}  // namespace
