/*
 * Counts the GPU work done in stretches of drawing, using OpenGL query objects. Begin and End
 * bracket a stretch; Collect appends one Counts per stretch, in the order they were begun, and
 * rewinds the pool so later frames reuse its names. These calls need the GL context current.
 */
#include "engine/platform/GpuQueries.h"

#include "engine/platform/Gl.h"

namespace Engine {

struct GpuQueries::Native {
    bool statistics = false;
    /// Three names a stretch (primitives, fragments, samples), reused frame after frame.
    std::vector<GLuint> names;
    size_t used = 0;
    bool open = false;
};

GpuQueries::GpuQueries() : native_(std::make_unique<Native>()) {
    native_->statistics = epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
}

GpuQueries::~GpuQueries() {
    if (!native_->names.empty()) glDeleteQueries(static_cast<GLsizei>(native_->names.size()), native_->names.data());
}

// Forgets the names without any GL call, which leaves the destructor nothing to delete.
void GpuQueries::Abandon() {
    native_->names.clear();
    native_->used = 0;
    native_->open = false;
}

bool GpuQueries::pipelineStatistics() const { return native_->statistics; }

bool GpuQueries::samplesPassed() const { return true; }  // core since OpenGL 1.5

void GpuQueries::Begin() {
    Native& n = *native_;
    // GL allows one active query per target, so a stretch still open is closed first.
    if (n.open) End();
    // The pool grows by 16 stretches: the first Begin generates 48 names, the seventeenth before a
    // Collect another 48.
    if (n.used + 3 > n.names.size()) {
        const size_t old = n.names.size();
        n.names.resize(old + 3 * 16);
        glGenQueries(3 * 16, n.names.data() + old);
    }
    const GLuint* q = n.names.data() + n.used;
    n.used += 3;
    if (n.statistics) {
        glBeginQuery(GL_CLIPPING_OUTPUT_PRIMITIVES_ARB, q[0]);
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, q[1]);
    }
    glBeginQuery(GL_SAMPLES_PASSED, q[2]);
    n.open = true;
}

void GpuQueries::End() {
    Native& n = *native_;
    if (!n.open) return;
    if (n.statistics) {
        glEndQuery(GL_CLIPPING_OUTPUT_PRIMITIVES_ARB);
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    }
    glEndQuery(GL_SAMPLES_PASSED);
    n.open = false;
}

void GpuQueries::Collect(std::vector<Counts>& out) {
    Native& n = *native_;
    End();
    for (size_t i = 0; i + 2 < n.used; i += 3) {
        Counts c;
        auto read = [&](GLuint name) {
            // Asking for GL_QUERY_RESULT waits until the GPU has finished that query.
            GLint64 v = 0;
            glGetQueryObjecti64v(name, GL_QUERY_RESULT, &v);
            return static_cast<int64_t>(v);
        };
        if (n.statistics) {
            c.primitives = read(n.names[i]);
            c.fragments = read(n.names[i + 1]);
        }
        c.samplesPassed = read(n.names[i + 2]);
        out.push_back(c);
    }
    n.used = 0;
}

}  // namespace Engine
