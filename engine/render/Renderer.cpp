#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <tuple>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Gl.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GpuCounters.h"
#include "engine/platform/GpuResources.h"
#include "engine/render/GradientBackdrop.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneTarget.h"
#include "engine/platform/Screen.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureUpload.h"
#include "engine/render/Shaders.h"

namespace Engine {

namespace {

using namespace Shaders;

template <class V>
void PushQuad(std::vector<V>& out, const glm::vec3 corners[4], const glm::vec2 uvs[4], const glm::vec4& c) {
    // Two counter-clockwise triangles: 0 1 2 and 0 2 3 (corners bottom-left, bottom-right, top-right, top-left).
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) out.push_back({corners[i], uvs[i], c});
}

/// How far, in pixels, a coarser round shape's outline may stray from the true one. One
/// pixel, softened by the anti-aliasing, cannot be told from a true circle, and in play
/// it sends over a quarter fewer triangles than half a pixel did (9,200 for 12,900 a frame).
constexpr float kOutlineTolerance = 1.0f;

/// Sides of the polygon a shadow blob is drawn on. The blob fades to nothing at its rim,
/// so a 16-sided polygon cuts off only what is under 0.16 % of its strength (less than
/// half an 8-bit level even at full opacity): it looks the same as a finer one, for 24
/// fewer triangles a blob than the 40 sides it had.
constexpr int kBlobSides = 16;

/// Largest outline radius in pixels at which a ring of `segments` stays within
/// kOutlineTolerance of a true circle.
float FaithfulRadius(int segments) {
    return kOutlineTolerance / (1.0f - std::cos(glm::pi<float>() / float(segments)));
}

/// The six planes of a view-projection's frustum (GL clip space), normalised, as
/// (normal, distance) with the inside positive.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
    const glm::vec4 r0 = glm::row(m, 0), r1 = glm::row(m, 1), r2 = glm::row(m, 2), r3 = glm::row(m, 3);
    std::array<glm::vec4, 6> planes{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (glm::vec4& p : planes) p /= std::max(1e-12f, glm::length(glm::vec3(p)));
    return planes;
}

bool SphereOutside(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius) {
    for (const glm::vec4& p : planes) {
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return true;
    }
    return false;
}

/// Writes `bytes` into the bound array buffer, growing its storage (doubling) only when
/// it is too small, so buffers refilled every frame stop reallocating.
void Stream(size_t& capacity, const void* data, size_t bytes) {
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    GpuCounters::Uploaded(bytes);
}

/// Whether every triangle of `mesh` is flat: its three vertex normals agree (within a
/// few degrees), as on boxes, the ground, roads and walls, and unlike round shapes.
bool Faceted(const Mesh& mesh) {
    const auto& v = mesh.vertices;
    const auto& idx = mesh.indices;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) return false;
        const glm::vec3 a = v[idx[i]].normal, b = v[idx[i + 1]].normal, c = v[idx[i + 2]].normal;
        const float cosLimit = 0.995f * glm::length(a) * glm::length(b);
        if (glm::dot(a, b) < cosLimit || glm::dot(a, c) < 0.995f * glm::length(a) * glm::length(c)) return false;
    }
    return !idx.empty();
}

/// Fills `chunks` with the bounding spheres of each run of `perChunk` consecutive
/// triangles, or none for a mesh with fewer than four runs. Its storage is reused: a mesh
/// rewritten every frame (the rope) does not allocate for it again.
void ChunkSpheres(const Mesh& mesh, uint32_t perChunk, std::vector<glm::vec4>& chunks) {
    const auto& v = mesh.vertices;
    const auto& idx = mesh.indices;
    const size_t span = size_t(perChunk) * 3;
    chunks.clear();
    if (idx.size() < span * 4) return;
    for (size_t first = 0; first < idx.size(); first += span) {
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (size_t i = first; i < std::min(idx.size(), first + span); ++i) {
            if (idx[i] >= v.size()) continue;
            lo = glm::min(lo, v[idx[i]].position);
            hi = glm::max(hi, v[idx[i]].position);
        }
        if (lo.x > hi.x) lo = hi = glm::vec3(0.0f);
        chunks.emplace_back((lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f);
    }
}

/// The band of distance a surface is drawn in, by its centre's depth: doubling distances
/// from 4 m on (few bands keep surfaces of one mesh in few runs). Something as large as
/// its distance (the ground, the track) lies under the rest and hides little of it: it
/// goes last.
int DepthBand(float depth, float radius) {
    constexpr int kLast = 8;
    if (radius > std::max(depth, 0.0f)) return kLast;
    return std::min(kLast - 1, static_cast<int>(std::log2(1.0f + std::max(depth, 0.0f) / 4.0f)));
}

float MaxScale(const glm::mat4& model) {
    return std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                               glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                               glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
}

}  // namespace

struct Renderer::QuadVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

struct Renderer::ParticleSprite {
    glm::vec3 position;
    float size;
    glm::vec4 color;
    float depth;
};

/// Per-instance attributes of the lit program (locations 3 to 6): the model matrix's top
/// three rows and the colour.
struct Renderer::Instance {
    glm::vec4 modelRows[3];
    glm::vec4 color;
};

// Streaming buffer for quads rebuilt every frame (particles, UI).
struct Renderer::StreamBuffer {
    GLuint vao = 0, vbo = 0;
    size_t capacity = 0;
    StreamBuffer() {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              reinterpret_cast<void*>(offsetof(QuadVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              reinterpret_cast<void*>(offsetof(QuadVertex, color)));
        glBindVertexArray(0);
    }
    void Release(bool contextAlive) {
        if (contextAlive) {
            glDeleteBuffers(1, &vbo);
            glDeleteVertexArrays(1, &vao);
        }
        vao = vbo = 0;
    }
    void Fill(const std::vector<QuadVertex>& vertices) {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        Stream(capacity, vertices.data(), vertices.size() * sizeof(QuadVertex));
    }
};

struct Renderer::UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::u8vec4 color;
    glm::vec4 box;
    float rim;
};

// The UI's streaming buffer: four corners a quad, drawn through a fixed list of indices
// that grows only when a frame brings more quads than any before.
struct Renderer::UiStream {
    GLuint vao = 0, vbo = 0, ebo = 0;
    size_t capacity = 0, quads = 0;
    UiStream() {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        auto attribute = [](GLuint index, GLint size, GLenum type, GLboolean normalised, size_t offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, type, normalised, sizeof(UiVertex), reinterpret_cast<void*>(offset));
        };
        attribute(0, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, position));
        attribute(1, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, uv));
        attribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, color));
        attribute(3, 4, GL_FLOAT, GL_FALSE, offsetof(UiVertex, box));
        attribute(4, 1, GL_FLOAT, GL_FALSE, offsetof(UiVertex, rim));
        glBindVertexArray(0);
    }
    void Release(bool contextAlive) {
        if (contextAlive) {
            glDeleteBuffers(1, &vbo);
            glDeleteBuffers(1, &ebo);
            glDeleteVertexArrays(1, &vao);
        }
        vao = vbo = ebo = 0;
    }
    /// Sends the vertices that differ from those the buffer holds (in play most of the UI
    /// stands still from frame to frame), all of them when the buffer has to grow, and a
    /// longer list of indices when they outgrow it; leaves the vertex array bound.
    void Fill(const std::vector<UiVertex>& vertices, std::vector<uint32_t>& indices) {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const size_t count = vertices.size(), bytes = count * sizeof(UiVertex);
        if (bytes > capacity) {
            capacity = std::max(bytes, capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
            held.clear();
        }
        auto same = [&](size_t i) { return i < held.size() && std::memcmp(&vertices[i], &held[i], sizeof(UiVertex)) == 0; };
        size_t first = 0, end = count;
        while (first < end && same(first)) ++first;
        while (end > first && same(end - 1)) --end;
        if (end > first) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(UiVertex)),
                            static_cast<GLsizeiptr>((end - first) * sizeof(UiVertex)), vertices.data() + first);
            GpuCounters::Uploaded((end - first) * sizeof(UiVertex));
        }
        held.resize(std::max(held.size(), count));
        std::copy(vertices.begin(), vertices.end(), held.begin());
        const size_t needed = count / 4;
        if (needed <= quads) return;
        quads = std::max(needed, quads * 2);
        indices.clear();
        for (uint32_t q = 0; q < quads; ++q) {
            for (uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + corner);
        }
        const size_t indexBytes = indices.size() * sizeof(uint32_t);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), indices.data(), GL_STATIC_DRAW);
        GpuCounters::Uploaded(indexBytes);
    }
    /// What the buffer holds, vertex by vertex (beyond this frame's count too: a frame of
    /// fewer quads leaves the rest in place).
    std::vector<UiVertex> held;
};

/// What must match for surfaces to go out in one draw.
struct Renderer::DrawKey {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Texture* texture = nullptr;
    /// 0 lit, 1 unlit, 2 shadow blob (the fragment shader's uMode).
    int mode = 0;
    /// A mirrored transform turns the triangles' winding around.
    bool mirrored = false;
    bool operator==(const DrawKey&) const = default;
    auto Tie() const { return std::tie(mesh, subMesh, texture, mode, mirrored); }
};

struct Renderer::DrawItem {
    DrawKey key;
    /// Material slot on its renderer: later slots draw over earlier ones on the same surface.
    int slot = 0;
    /// Place of the mesh's first renderer this frame: surfaces of different meshes keep
    /// the order they were enabled in (so coplanar ones resolve the same way every run).
    uint32_t order = 0;
    float depth = 0.0f;
    /// Coarse distance from the camera (DepthBand): bands are drawn nearest first.
    int band = 0;
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
};

/// A run of instances drawn with one call.
struct Renderer::Batch {
    DrawKey key;
    size_t first = 0;
    size_t count = 0;
};

/// A built-in shape and its coarser versions, finest first, with the pixel radius up to
/// which each one is faithful.
struct Renderer::Lod {
    const Mesh* full = nullptr;
    std::vector<std::pair<float, std::unique_ptr<Mesh>>> levels;
};

/// One compiled form of the surface shader and its uniform locations.
struct Renderer::SurfaceProgram {
    std::unique_ptr<GlProgram> program;
    int viewProj = -1, texture = -1, lightDir = -1, lightColor = -1, skyAmbient = -1, groundAmbient = -1,
        cameraPos = -1, fogColor = -1, fogRange = -1;
    /// The lighting it was last given (Renderer::lightingStamp_).
    uint64_t stamp = 0;
};

int Renderer::SurfaceVariant(Shading shading, bool textured, bool fog) {
    return static_cast<int>(shading) * 4 + (textured ? 2 : 0) + (fog ? 1 : 0);
}

const Renderer::SurfaceProgram& Renderer::UseSurface(int variant) {
    std::unique_ptr<SurfaceProgram>& slot = surfaces_[static_cast<size_t>(variant)];
    if (!slot) {
        // Compiled when first needed: most games use a few of the forms.
        static const char* kShadingDefine[] = {"#define PIXEL_LIT\n", "#define VERTEX_LIT\n", "", "#define BLOB\n"};
        std::string defines = kShadingDefine[variant / 4];
        if (variant & 2) defines += "#define TEXTURED\n";
        if (variant & 1) defines += "#define FOG\n";
        const std::string vertex = defines + kSurfaceLighting + kSurfaceVertex;
        const std::string fragment = defines + kSurfaceLighting + kSurfaceFragment;
        auto made = std::make_unique<SurfaceProgram>();
        made->program = std::make_unique<GlProgram>("surface " + std::to_string(variant), vertex.c_str(), fragment.c_str());
        const GlProgram& p = *made->program;
        made->viewProj = p.Location("uViewProj");
        made->texture = p.Location("uTexture");
        made->lightDir = p.Location("uLightDir");
        made->lightColor = p.Location("uLightColor");
        made->skyAmbient = p.Location("uSkyAmbient");
        made->groundAmbient = p.Location("uGroundAmbient");
        made->cameraPos = p.Location("uCameraPos");
        made->fogColor = p.Location("uFogColor");
        made->fogRange = p.Location("uFogRange");
        slot = std::move(made);
    }
    SurfaceProgram& s = *slot;
    s.program->Use();
    if (s.stamp != lightingStamp_) {
        s.stamp = lightingStamp_;
        const FrameLighting& l = lighting_;
        glUniformMatrix4fv(s.viewProj, 1, GL_FALSE, glm::value_ptr(l.viewProj));
        glUniform3fv(s.lightDir, 1, glm::value_ptr(l.dir));
        glUniform3fv(s.lightColor, 1, glm::value_ptr(l.color));
        glUniform3fv(s.skyAmbient, 1, glm::value_ptr(l.sky));
        glUniform3fv(s.groundAmbient, 1, glm::value_ptr(l.ground));
        glUniform3fv(s.cameraPos, 1, glm::value_ptr(l.eye));
        glUniform4fv(s.fogColor, 1, glm::value_ptr(l.fogColor));
        glUniform2fv(s.fogRange, 1, glm::value_ptr(l.fogRange));
        glUniform1i(s.texture, 0);
    }
    return s;
}

void Renderer::PrepareSurfacePrograms() {
    for (int v = 0; v < kSurfaceVariants; ++v) UseSurface(v);
}

Renderer::Renderer(int msaaSamples, float renderScale)
    : generation_(GpuResources::Generation()), requestedSamples_(msaaSamples), requestedScale_(renderScale) {
    GpuResources::OnTextureDeleted(&GpuCounters::TextureDeleted);
    gradient_ = std::make_unique<GlProgram>("gradient", kGradientVertex, kGradientFragment);
    particles_ = std::make_unique<GlProgram>("particles", kQuadVertex, kParticleFragment);
    ui_ = std::make_unique<GlProgram>("ui", kUiVertex, kUiFragment);
    uiPlain_ = std::make_unique<GlProgram>("ui plain", kUiVertex, kUiPlainFragment);
    uiRim_ = std::make_unique<GlProgram>("ui rim", kUiVertex, kUiRimFragment);
    post_ = std::make_unique<GlProgram>("post", kPostVertex, kPostFragment);
    // Only a window that takes no blit has the view drawn into it; a desktop start
    // compiles no program it never uses.
    if (!kGlBlitsIntoWindow) copy_ = std::make_unique<GlProgram>("copy", kPostVertex, kCopyFragment);
    particleStream_ = std::make_unique<StreamBuffer>();
    uiStream_ = std::make_unique<UiStream>();
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &postVao_);
    disc_ = std::make_unique<Mesh>(Mesh::Disc(kBlobSides));
    quad_ = std::make_unique<Mesh>(Mesh::Quad());
    target_ = std::make_unique<SceneTarget>();
    stretch_ = std::make_unique<SceneTarget>();
    counters_ = std::make_unique<GpuCounters>();

    // Coarser built-in round shapes: 32 segments around (the built-in mesh) down to 6.
    auto add = [&](const char* name, auto build) {
        Lod lod;
        lod.full = Mesh::Builtin(name).get();
        for (int segments : {6, 8, 12, 16, 24}) lod.levels.emplace_back(FaithfulRadius(segments), build(segments));
        lods_.push_back(std::move(lod));
    };
    add("sphere", [](int n) { return std::make_unique<Mesh>(Mesh::Sphere(n, std::max(4, n * 5 / 8))); });
    add("capsule", [](int n) { return std::make_unique<Mesh>(Mesh::Capsule(n, std::max(2, n / 4))); });
    add("cylinder", [](int n) { return std::make_unique<Mesh>(Mesh::Cylinder(n)); });
}

Renderer::~Renderer() {
    // With the window already gone every GL name is dead: forget them instead.
    const bool alive = generation_ == GpuResources::Generation();
    if (!alive) {
        for (auto& s : surfaces_) {
            if (s) s->program->Abandon();
        }
        gradient_->Abandon();
        particles_->Abandon();
        ui_->Abandon();
        uiPlain_->Abandon();
        uiRim_->Abandon();
        post_->Abandon();
        if (copy_) copy_->Abandon();
        target_->Abandon();
        stretch_->Abandon();
        counters_->Abandon();
    } else {
        glDeleteBuffers(1, &instanceBuffer_);
        glDeleteVertexArrays(1, &postVao_);
    }
    particleStream_->Release(alive);
    uiStream_->Release(alive);
}

bool Renderer::IsSoftwareRenderer(const std::string& glRenderer) {
    std::string name = glRenderer;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader", "lavapipe"}) {
        if (name.find(soft) != std::string::npos) return true;
    }
    return false;
}

float Renderer::SoftwareRenderScale(int width, int height) {
    const double pixels = double(std::max(width, 1)) * double(std::max(height, 1));
    if (pixels <= double(kSoftwareViewPixels)) return 1.0f;
    return std::max(kMinRenderScale, float(std::sqrt(double(kSoftwareViewPixels) / pixels)));
}

void Renderer::ChooseAntiAliasing() {
    if (chosen_) return;
    chosen_ = true;
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    software_ = IsSoftwareRenderer(name ? name : "");
    int samples = requestedSamples_;
    if (samples < 0) samples = software_ ? 0 : 4;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples_ = std::clamp(samples, 0, std::max(0, static_cast<int>(most)));
}

// Uploads ---------------------------------------------------------------------------

void Renderer::Upload(const Mesh& mesh) {
    if (mesh.glContext != generation_) {
        mesh.glVao = mesh.glVbo = mesh.glEbo = 0;
        mesh.glVersion = 0;
        mesh.glVertexCapacity = mesh.glIndexCapacity = 0;
        mesh.glContext = generation_;
    }
    if (mesh.glVao == 0) {
        glGenVertexArrays(1, &mesh.glVao);
        glGenBuffers(1, &mesh.glVbo);
        glGenBuffers(1, &mesh.glEbo);
        glBindVertexArray(mesh.glVao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.glVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.glEbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    } else {
        glBindVertexArray(mesh.glVao);
    }
    if (mesh.glVersion != mesh.version) {
        glBindBuffer(GL_ARRAY_BUFFER, mesh.glVbo);
        const size_t vbytes = mesh.vertices.size() * sizeof(Vertex);
        const size_t ibytes = mesh.indices.size() * sizeof(uint32_t);
        // Meshes that change (the rope) are rewritten in place once their storage is big enough.
        if (vbytes > mesh.glVertexCapacity) {
            mesh.glVertexCapacity = vbytes;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), mesh.vertices.data(), GL_DYNAMIC_DRAW);
        } else {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), mesh.vertices.data());
        }
        if (ibytes > mesh.glIndexCapacity) {
            mesh.glIndexCapacity = ibytes;
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), mesh.indices.data(), GL_DYNAMIC_DRAW);
        } else {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), mesh.indices.data());
        }
        GpuCounters::Uploaded(vbytes + ibytes);
        mesh.glVersion = mesh.version;
        mesh.glFaceted = Faceted(mesh);
        ChunkSpheres(mesh, kChunkTriangles, mesh.glChunks);
    }
}

void Renderer::SendSceneTextures() {
    if (!Runtime::HasCurrent()) return;
    auto send = [this](const Texture* t) {
        if (t && t->width > 0 && t->height > 0 && (t->glContext != generation_ || t->glVersion != t->version))
            TextureName(t);
    };
    // Switched-off objects too: pooled enemies and effects, screens not shown yet.
    for (const GameObject* root : Runtime::Current().scene().roots()) {
        root->VisitTree(true, [&](const GameObject& go) {
            if (const auto* r = go.GetComponent<MeshRenderer>()) {
                for (const auto& m : r->sharedMaterials())
                    if (m) send(m->mainTexture());
            }
            return true;
        });
    }
    if (forEachOverlayPicture) forEachOverlayPicture([&](const Texture& t) { send(&t); });
}

unsigned Renderer::TextureName(const Texture* texture) {
    if (texture == nullptr || texture->width <= 0 || texture->height <= 0) texture = &Texture::White();
    if (texture->glContext != generation_) {
        texture->glName = 0;
        texture->glVersion = 0;
        texture->glContext = generation_;
    }
    if (texture->glName == 0) glGenTextures(1, &texture->glName);
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    if (texture->glVersion != texture->version) {
        // A one-texel image looks the same however it is filtered; nearest without mipmaps
        // is the cheapest lookup a software rasteriser can run per pixel.
        const bool mipmaps = texture->linearFilter && (texture->width > 1 || texture->height > 1);
        // Not glGenerateMipmap: see MipChain.
        if (texture->glVersion != 0 && !texture->changedWhole && TextureUpload::CanSendChanged(*texture)) {
            // The copy held is the image but for the changed area (a glyph added to a font
            // page): refreshed there only, so adding a glyph in play sends its box.
            GpuCounters::Uploaded(TextureUpload::SendChanged(*texture, mipmaps));
        } else {
            GpuCounters::TextureStored(texture->glName, TextureUpload::Send(*texture, mipmaps));
        }
        texture->changedWhole = false;
        texture->changedX0 = texture->changedY0 = texture->changedX1 = texture->changedY1 = 0;
        const GLint wrap = texture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        if (mipmaps) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        texture->glVersion = texture->version;
        // The GPU has its copy: a loaded image's decoded bytes are not kept twice.
        texture->pixels.ReleaseDecoded();
    }
    return texture->glName;
}

const Mesh* Renderer::LevelOfDetail(const Mesh* mesh, float pixelRadius) const {
    for (const Lod& lod : lods_) {
        if (lod.full != mesh) continue;
        for (const auto& [faithful, coarser] : lod.levels) {
            if (pixelRadius <= faithful) return coarser.get();
        }
        return mesh;
    }
    return mesh;
}

// Frame -----------------------------------------------------------------------------

void Renderer::CountDraw(long triangles) {
    ++drawCalls_;
    triangles_ += triangles;
    counters_->Draw(triangles);
}

void Renderer::OnRender() {
    counters_->BeginFrame();
    GpuResources::Flush();
    ChooseAntiAliasing();
    drawCalls_ = 0;
    triangles_ = 0;
    culled_ = 0;
    cameras_.clear();
    for (Camera* c : Camera::allCameras()) {
        if (c->isActiveAndEnabled()) cameras_.push_back(c);
    }
    std::stable_sort(cameras_.begin(), cameras_.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

    // The bars around a letterboxed game are black.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    if (Screen::width() != Screen::surfaceWidth() || Screen::height() != Screen::surfaceHeight()) {
        glViewport(0, 0, Screen::surfaceWidth(), Screen::surfaceHeight());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // A UI that hides the whole game area (a splash over a level still loading its
    // pictures) leaves nothing of the 3D view to see: it is not drawn.
    const std::vector<UiQuad>* overlay = prepareOverlay ? &prepareOverlay(Screen::width(), Screen::height()) : nullptr;
    viewHidden_ = overlay && CoversView(*overlay, Screen::width(), Screen::height());
    if (viewHidden_) cameras_.clear();
    // While a splash hides a level being made, and in the frame it starts to show it, every
    // picture the scene can draw goes to the GPU, so play never waits for a first upload.
    // Not in the very first frame: the start shows the splash without waiting for the
    // level's images.
    if ((viewHidden_ || hiddenBefore_) && framesDrawn_ > 0) SendSceneTextures();
    hiddenBefore_ = viewHidden_;

    // The 3D view goes to its own buffer (multisampled, or read by the post pass), which
    // then reaches the game's area of the window; the UI is drawn over it at the window's
    // full resolution. At a reduced render scale the view is smaller than that area and
    // is stretched over it.
    const int w = Screen::width(), h = Screen::height();
    scale_ = requestedScale_ > 0.0f ? std::clamp(requestedScale_, kMinRenderScale, 1.0f)
             : software_            ? SoftwareRenderScale(w, h)
                                    : 1.0f;
    viewWidth_ = std::max(1, static_cast<int>(std::lround(float(w) * scale_)));
    viewHeight_ = std::max(1, static_cast<int>(std::lround(float(h) * scale_)));
    const bool scaled = viewWidth_ != w || viewHeight_ != h;
    if (viewHidden_ || (scaled && !(target_->Prepare(viewWidth_, viewHeight_, samples_) &&
                    stretch_->Prepare(viewWidth_, viewHeight_, 0, false)))) {
        // A driver that refuses the buffers gets the view at full size (and a hidden
        // view only the clear).
        viewWidth_ = w;
        viewHeight_ = h;
        scale_ = 1.0f;
    }
    const bool offscreen = !viewHidden_ && target_->Prepare(viewWidth_, viewHeight_, samples_);
    viewSamples_ = offscreen ? std::max(1, target_->samples()) : 1;
    if (offscreen) {
        target_->Bind();
        viewX_ = viewY_ = 0;
    } else {
        viewX_ = Screen::viewportX();
        viewY_ = Screen::viewportY();
    }
    if (cameras_.empty()) {
        // Clears are held to the game's area.
        glViewport(viewX_, viewY_, viewWidth_, viewHeight_);
        glScissor(viewX_, viewY_, viewWidth_, viewHeight_);
        glEnable(GL_SCISSOR_TEST);
        glClearColor(0.62f, 0.80f, 0.95f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    for (size_t i = 0; i < cameras_.size(); ++i) RenderCamera(*cameras_[i], i == 0);
    if (offscreen) Present();

    glViewport(Screen::viewportX(), Screen::viewportY(), w, h);
    if (drawOverlay) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        drawOverlay(w, h);
    }
    counters_->EndFrame(viewHidden_);
    ++framesDrawn_;
}

namespace {

bool QuadCovers(const UiQuad& q, int width, int height) {
    // So nearly opaque that what lies beneath moves no 8-bit colour by half a level.
    if (q.color.a < 1.0f - 0.5f / 255.0f || q.clip.z > q.clip.x) return false;
    if (q.min.x > 0.0f || q.min.y > 0.0f || q.max.x < float(width) || q.max.y < float(height)) return false;
    return !q.texture || (q.texture->width > 0 && q.texture->height > 0 && !q.texture->hasAlpha());
}

}  // namespace

bool Renderer::CoversView(const std::vector<UiQuad>& quads, int width, int height) {
    return FirstVisibleQuad(quads, width, height) < quads.size();
}

size_t Renderer::FirstVisibleQuad(const std::vector<UiQuad>& quads, int width, int height) {
    for (size_t i = quads.size(); i-- > 0;) {
        if (QuadCovers(quads[i], width, height)) return i;
    }
    return quads.size();
}

void Renderer::Present() {
    counters_->Begin(GpuCounters::Pass::AntiAliasing);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    const int x = Screen::viewportX(), y = Screen::viewportY(), w = Screen::width(), h = Screen::height();
    const bool scaled = viewWidth_ != w || viewHeight_ != h;
    if (target_->samples() > 0) {
        if (!scaled && kGlBlitsIntoWindow) {
            target_->BlitToWindow(x, y, w, h);
            counters_->Copied(int64_t(w) * h);
            return;
        }
        // Samples resolve only at their own size and into a single-sampled buffer of the
        // same format: the stretch buffer, which then covers the game's area.
        if (!stretch_->Prepare(viewWidth_, viewHeight_, 0, false)) return;
        target_->BlitTo(*stretch_);
        counters_->Copied(int64_t(viewWidth_) * viewHeight_);
        ToWindow(*stretch_);
        return;
    }
    // Anti-aliased at the size the view was drawn at: straight into the window, or into
    // the stretch buffer, which then covers the game's area with linear filtering.
    if (scaled) {
        stretch_->Bind();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(x, y, w, h);
    }
    post_->Use();
    post_->Set("uScene", 0);
    post_->Set("uOrigin", scaled ? glm::vec2(0.0f) : glm::vec2(float(x), float(y)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target_->colorTexture());
    glBindVertexArray(postVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    CountDraw(1);
    if (scaled) ToWindow(*stretch_);
}

void Renderer::ToWindow(const SceneTarget& view) {
    const int x = Screen::viewportX(), y = Screen::viewportY(), w = Screen::width(), h = Screen::height();
    if (kGlBlitsIntoWindow) {
        view.BlitToWindow(x, y, w, h);
        counters_->Copied(int64_t(w) * h);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(x, y, w, h);
    copy_->Use();
    copy_->Set("uScene", 0);
    copy_->Set("uOrigin", glm::vec2(float(x), float(y)));
    copy_->Set("uSize", glm::vec2(float(w), float(h)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, view.colorTexture());
    glBindVertexArray(postVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    CountDraw(1);
}

void Renderer::RenderCamera(const Camera& camera, bool clearColor) {
    const glm::mat4 view = camera.drawnWorldToCameraMatrix();
    const glm::mat4 viewProj = camera.projectionMatrix() * view;
    if (viewWidth_ <= 0 || viewHeight_ <= 0) {
        viewWidth_ = Screen::width();
        viewHeight_ = Screen::height();
    }
    glViewport(viewX_, viewY_, viewWidth_, viewHeight_);
    glScissor(viewX_, viewY_, viewWidth_, viewHeight_);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (clearColor) {
        const glm::vec4 bg = camera.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);

    CollectItems(camera, view, viewProj);
    CollectParticles(camera, view, viewProj);

    // Opaque surfaces coarsely front to back, so what is hidden fails the depth test before
    // it is shaded; within a band of depth in runs of one mesh, texture and mode (front to
    // back inside a run); a renderer's later material slots (overlays on the same surface)
    // after its first.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.slot != b.slot) return a.slot < b.slot;
        if (a.band != b.band) return a.band < b.band;
        if (a.order != b.order) return a.order < b.order;
        if (a.key != b.key) return std::less<>()(a.key.Tie(), b.key.Tie());
        return a.depth < b.depth;
    });
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

    batches_.clear();
    instances_.clear();
    AddBatches(opaque_);
    const size_t opaqueEnd = batches_.size();
    AddBatches(blobs_);
    const size_t blobsEnd = batches_.size();
    AddBatches(transparent_);
    const size_t transparentEnd = batches_.size();
    AddBatches(overlay_);
    UploadInstances();

    SetLighting(camera, viewProj);
    counters_->Begin(GpuCounters::Pass::Opaque, viewSamples_);
    DrawBatches(0, opaqueEnd);
    // Backdrops are scenery behind everything: drawn after the opaque surfaces at the far
    // end of the depth range, they colour only the pixels nothing else covers, instead of
    // the whole view.
    DrawBackdrops(viewProj);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    counters_->Begin(GpuCounters::Pass::Blobs, viewSamples_);
    DrawBatches(opaqueEnd, blobsEnd);
    glDisable(GL_POLYGON_OFFSET_FILL);
    counters_->Begin(GpuCounters::Pass::Transparent, viewSamples_);
    DrawBatches(blobsEnd, transparentEnd);

    if (!sprites_.empty()) {
        std::sort(sprites_.begin(), sprites_.end(),
                  [](const ParticleSprite& a, const ParticleSprite& b) { return a.depth > b.depth; });
        const glm::vec3 right = camera.transform().right(), up = camera.transform().up();
        static const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        quadVertices_.clear();
        for (const ParticleSprite& s : sprites_) {
            const glm::vec3 r = right * (s.size * 0.5f), u = up * (s.size * 0.5f);
            const glm::vec3 corners[4] = {s.position - r - u, s.position + r - u, s.position + r + u, s.position - r + u};
            PushQuad(quadVertices_, corners, uvs, s.color);
        }
        counters_->Begin(GpuCounters::Pass::Particles, viewSamples_);
        particles_->Use();
        particles_->Set("uViewProj", viewProj);
        particleStream_->Fill(quadVertices_);
        glDisable(GL_CULL_FACE);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quadVertices_.size()));
        glEnable(GL_CULL_FACE);
        CountDraw(static_cast<long>(quadVertices_.size() / 3));
    }
    if (transparentEnd < batches_.size()) {
        counters_->Begin(GpuCounters::Pass::Transparent, viewSamples_);
        glDisable(GL_DEPTH_TEST);
        DrawBatches(transparentEnd, batches_.size());
        glEnable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::DrawBackdrops(const glm::mat4& viewProj) {
    const auto& all = GradientBackdrop::all();
    if (all.empty()) return;
    counters_->Begin(GpuCounters::Pass::Backdrop, viewSamples_);
    Upload(*quad_);
    gradient_->Use();
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // They all sit on the far plane, each drawn over the one before: those before the last
    // one that fills the view would be painted over wherever they show.
    size_t first = 0;
    for (size_t i = all.size(); i-- > 0;) {
        if (all[i]->isActiveAndEnabled() && all[i]->fillView) {
            first = i;
            break;
        }
    }
    for (size_t i = first; i < all.size(); ++i) {
        const GradientBackdrop* b = all[i];
        if (!b->isActiveAndEnabled()) continue;
        gradient_->Set("uTop", b->top);
        gradient_->Set("uBottom", b->bottom);
        gradient_->Set("uFill", b->fillView ? 1 : 0);
        gradient_->Set("uMvp", viewProj * b->transform().localToWorldMatrix());
        DrawMesh(*quad_, 0);
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void Renderer::CollectItems(const Camera& camera, const glm::mat4& view, const glm::mat4& viewProj) {
    ++frame_;
    nextOrder_ = 0;
    opaque_.clear();
    transparent_.clear();
    overlay_.clear();
    blobs_.clear();
    const std::array<glm::vec4, 6> planes = FrustumPlanes(viewProj);
    planes_ = planes;
    // Pixels per world unit at distance 1 (perspective) or at any distance (orthographic).
    const float pixelsPerUnit = camera.projectionMatrix()[1][1] * 0.5f * float(viewHeight_);
    for (const MeshRenderer* r : MeshRenderer::all()) {
        if (!r->isActiveAndEnabled()) continue;
        const Mesh* mesh = r->mesh().get();
        const glm::mat4 model = r->meshInWorldSpace ? glm::mat4(1.0f) : r->transform().localToWorldMatrix();
        if (!mesh || mesh->indices.empty()) continue;
        const glm::vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
        const glm::vec3 centre = glm::vec3(model * glm::vec4((lo + hi) * 0.5f, 1.0f));
        const float maxScale = MaxScale(model);
        const float radius = glm::length(hi - lo) * 0.5f * maxScale;
        if (r->shadowBlobRadius > 0.0f) {
            // Under the lowest point of the shape, centred below its middle.
            glm::vec3 wlo(1e30f), whi(-1e30f);
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 local(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
                const glm::vec3 w = glm::vec3(model * glm::vec4(local, 1.0f));
                wlo = glm::min(wlo, w);
                whi = glm::max(whi, w);
            }
            const glm::vec3 at((wlo.x + whi.x) * 0.5f, wlo.y + 0.01f, (wlo.z + whi.z) * 0.5f);
            if (!SphereOutside(planes, at, r->shadowBlobRadius)) {
                DrawItem blob;
                blob.key.mesh = disc_.get();
                blob.key.mode = 2;
                blob.model = glm::scale(glm::translate(glm::mat4(1.0f), at),
                                        glm::vec3(r->shadowBlobRadius * 2.0f, 1.0f, r->shadowBlobRadius * 2.0f));
                blob.color = shadowBlobColor;
                blobs_.push_back(blob);
            }
        }
        if (SphereOutside(planes, centre, radius)) {
            ++culled_;
            continue;
        }
        const float depth = (view * glm::vec4(centre, 1.0f)).z;
        const float pixelRadius = camera.orthographic ? 0.5f * maxScale * pixelsPerUnit
                                                      : 0.5f * maxScale * pixelsPerUnit / std::max(depth, 1e-3f);
        const Mesh* drawn = LevelOfDetail(mesh, pixelRadius);
        if (drawn->drawFrame != frame_) {
            drawn->drawFrame = frame_;
            drawn->drawOrder = nextOrder_++;
        }
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        const auto& mats = r->sharedMaterials();
        for (size_t i = 0; i < mats.size(); ++i) {
            const Material* m = mats[i].get();
            if (!m) continue;
            const glm::vec4 color = m->color();
            if (color.a <= 0.0f) continue;
            DrawItem item;
            item.key = {drawn, static_cast<int>(i), m->mainTexture(), m->unlit ? 1 : 0, mirrored};
            item.slot = static_cast<int>(i);
            item.order = drawn->drawOrder;
            item.depth = depth;
            item.band = DepthBand(depth, radius);
            item.model = model;
            item.color = color;
            if (r->drawOnTop) overlay_.push_back(item);
            else if (color.a < 0.999f || (item.key.texture && item.key.texture->hasAlpha())) transparent_.push_back(item);
            else opaque_.push_back(item);
        }
    }
}

void Renderer::CollectParticles(const Camera& camera, const glm::mat4& view, const glm::mat4& viewProj) {
    sprites_.clear();
    const std::array<glm::vec4, 6> planes = FrustumPlanes(viewProj);
    const float pixelsPerUnit = camera.projectionMatrix()[1][1] * 0.5f * float(viewHeight_);
    for (const ParticleSystem* ps : ParticleSystem::all()) {
        if (!ps->isActiveAndEnabled()) continue;
        const bool spheres = ps->renderMode == ParticleSystem::RenderMode::Sphere;
        for (const auto& p : ps->particles()) {
            const glm::vec3 world = ps->WorldPosition(p);
            const float size = ps->CurrentSize(p);
            if (SphereOutside(planes, world, size)) continue;
            const float depth = (view * glm::vec4(world, 1.0f)).z;
            if (!spheres) {
                sprites_.push_back({world, size, ps->CurrentColor(p), depth});
                continue;
            }
            DrawItem item;
            const float pixelRadius = camera.orthographic ? 0.5f * size * pixelsPerUnit
                                                          : 0.5f * size * pixelsPerUnit / std::max(depth, 1e-3f);
            item.key.mesh = LevelOfDetail(lods_.front().full, pixelRadius);
            item.order = nextOrder_;  // after the scene's surfaces, as they were drawn before
            item.depth = depth;
            item.model = glm::scale(glm::translate(glm::mat4(1.0f), world), glm::vec3(size));
            item.color = ps->CurrentColor(p);
            opaque_.push_back(item);
        }
    }
}

void Renderer::AddBatches(std::vector<DrawItem>& items) {
    for (const DrawItem& item : items) {
        Batch* last = batches_.empty() ? nullptr : &batches_.back();
        if (last && last->first + last->count == instances_.size() && last->key == item.key) {
            ++last->count;
        } else {
            batches_.push_back({item.key, instances_.size(), 1});
        }
        instances_.push_back({{glm::row(item.model, 0), glm::row(item.model, 1), glm::row(item.model, 2)}, item.color});
    }
}

void Renderer::UploadInstances() {
    if (instances_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    Stream(instanceCapacity_, instances_.data(), instances_.size() * sizeof(Instance));
}

void Renderer::SetLighting(const Camera& camera, const glm::mat4& viewProj) {
    FrameLighting& l = lighting_;
    l.dir = glm::normalize(glm::vec3(-0.35f, -0.8f, 0.5f));
    l.color = glm::vec3(1.0f, 0.97f, 0.92f);
    l.sky = glm::vec3(0.60f, 0.63f, 0.72f);
    l.ground = glm::vec3(0.50f, 0.46f, 0.48f);
    if (const Light* light = Light::main()) {
        l.dir = glm::normalize(light->direction());
        l.color = glm::vec3(light->color) * light->intensity;
        l.sky = glm::vec3(light->ambient);
        l.ground = glm::vec3(light->groundAmbient);
    }
    l.viewProj = viewProj;
    l.eye = camera.transform().position();
    l.fogColor = fogColor;
    l.fogRange = glm::vec2(fogStart, fogEnd);
    l.fog = fogEnd > fogStart;
    ++lightingStamp_;
}

void Renderer::DrawBatches(size_t first, size_t end) {
    if (first >= end) return;
    int variant = -1;
    const Texture* texture = nullptr;
    bool textureBound = false;
    GLenum front = GL_CCW;
    for (size_t b = first; b < end; ++b) {
        const Batch& batch = batches_[b];
        const DrawKey& key = batch.key;
        Upload(*key.mesh);
        const Shading shading = key.mode == 2   ? Shading::Blob
                                : key.mode == 1 ? Shading::Unlit
                                : key.mesh->glFaceted ? Shading::Vertex
                                                      : Shading::Pixel;
        const int wanted = SurfaceVariant(shading, key.texture != nullptr && shading != Shading::Blob,
                                          lighting_.fog && shading != Shading::Blob);
        if (wanted != variant) {
            variant = wanted;
            UseSurface(variant);
        }
        if (!textureBound || key.texture != texture) {
            texture = key.texture;
            textureBound = true;
            TextureName(texture);
        }
        const GLenum winding = key.mirrored ? GL_CW : GL_CCW;
        if (winding != front) {
            front = winding;
            glFrontFace(front);
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        const size_t base = batch.first * sizeof(Instance);
        auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
        for (GLuint r = 0; r < 3; ++r)
            glVertexAttribPointer(3 + r, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  at(offsetof(Instance, modelRows) + r * sizeof(glm::vec4)));
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, color)));
        for (GLuint location = 3; location <= 6; ++location) {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
        const Mesh::SubMesh range = key.mesh->GetSubMesh(key.subMesh);
        if (range.count == 0) continue;
        if (batch.count == 1 && !key.mesh->glChunks.empty()) {
            DrawVisibleChunks(*key.mesh, range.first, range.count, instances_[batch.first]);
            continue;
        }
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)),
                                static_cast<GLsizei>(batch.count));
        CountDraw(static_cast<long>(range.count / 3 * batch.count));
    }
    if (front != GL_CCW) glFrontFace(GL_CCW);
}

void Renderer::DrawVisibleChunks(const Mesh& mesh, uint32_t first, uint32_t count, const Instance& instance) {
    const glm::vec4* rows = instance.modelRows;
    const glm::vec3 c0(rows[0].x, rows[1].x, rows[2].x), c1(rows[0].y, rows[1].y, rows[2].y),
        c2(rows[0].z, rows[1].z, rows[2].z);
    const float scale = std::sqrt(std::max({glm::dot(c0, c0), glm::dot(c1, c1), glm::dot(c2, c2)}));
    const uint32_t end = first + count, span = kChunkTriangles * 3;
    // Runs of visible chunks go out as one draw each.
    uint32_t runFirst = 0, runEnd = 0;
    auto draw = [&] {
        if (runEnd <= runFirst) return;
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(runEnd - runFirst), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<uintptr_t>(runFirst) * sizeof(uint32_t)), 1);
        CountDraw(static_cast<long>((runEnd - runFirst) / 3));
    };
    for (size_t c = 0; c < mesh.glChunks.size(); ++c) {
        const uint32_t from = std::max(first, static_cast<uint32_t>(c) * span);
        const uint32_t to = std::min(end, static_cast<uint32_t>(c + 1) * span);
        if (from >= to) continue;
        const glm::vec4 local(glm::vec3(mesh.glChunks[c]), 1.0f);
        const glm::vec3 centre(glm::dot(rows[0], local), glm::dot(rows[1], local), glm::dot(rows[2], local));
        if (SphereOutside(planes_, centre, mesh.glChunks[c].w * scale)) continue;
        if (from != runEnd) {
            draw();
            runFirst = from;
        }
        runEnd = to;
    }
    draw();
}

void Renderer::DrawMesh(const Mesh& mesh, int subMesh) {
    Upload(mesh);
    const Mesh::SubMesh range = mesh.GetSubMesh(subMesh);
    if (range.count == 0) return;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)));
    CountDraw(static_cast<long>(range.count / 3));
}

// UI --------------------------------------------------------------------------------

void Renderer::DrawQuads(const std::vector<UiQuad>& quads) {
    if (quads.empty()) return;
    counters_->Begin(GpuCounters::Pass::Ui);
    const int w = Screen::width(), h = Screen::height();
    glViewport(Screen::viewportX(), Screen::viewportY(), w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    const glm::mat4 toClip = glm::orthoLH_NO(0.0f, float(w), 0.0f, float(h), -1.0f, 1.0f);
    for (const GlProgram* program : {uiPlain_.get(), uiRim_.get(), ui_.get()}) {
        program->Use();
        program->Set("uViewProj", toClip);
        if (program != uiPlain_.get()) program->Set("uTexture", 0);
    }
    const GlProgram* current = ui_.get();

    uiVertices_.clear();
    for (const UiQuad& q : quads) {
        glm::vec2 lo = q.min, hi = q.max;
        glm::vec4 uv = q.uv;
        const glm::vec4 box(glm::min(q.uv.x, q.uv.z), glm::min(q.uv.y, q.uv.w), glm::max(q.uv.x, q.uv.z),
                            glm::max(q.uv.y, q.uv.w));
        if (q.rim > 0.0f && hi.x > lo.x && hi.y > lo.y) {
            // Widened by the rim on every side, the texture coordinates carried on as far.
            const glm::vec2 step = glm::vec2(q.uv.z - q.uv.x, q.uv.w - q.uv.y) / (hi - lo) * q.rim;
            lo -= q.rim;
            hi += q.rim;
            uv = {q.uv.x - step.x, q.uv.y - step.y, q.uv.z + step.x, q.uv.w + step.y};
        }
        const glm::u8vec4 color(glm::round(glm::clamp(q.color, 0.0f, 1.0f) * 255.0f));
        const glm::vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
        const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
        for (int i = 0; i < 4; ++i) uiVertices_.push_back({corners[i], uvs[i], color, box, q.rim});
    }
    uiStream_->Fill(uiVertices_, uiIndices_);

    // One draw per run of quads sharing a texture, clip rectangle and program. Quads under
    // the last one that hides the whole area would be painted over: they are not drawn,
    // nor their images sent (the splash's first frame shows the splash alone). Their
    // vertices still go out with the rest, so the stream's storage grows as it would with
    // all drawn.
    const size_t cover = FirstVisibleQuad(quads, w, h);
    size_t start = cover < quads.size() ? cover : 0;
    while (start < quads.size()) {
        const Texture* tex = quads[start].texture;
        const glm::vec4 clip = quads[start].clip;
        const bool rim = quads[start].rim > 0.0f;
        size_t end = start + 1;
        while (end < quads.size() && quads[end].texture == tex && quads[end].clip == clip &&
               (quads[end].rim > 0.0f) == rim) {
            ++end;
        }
        const bool plain = tex == nullptr || tex->width <= 0 || tex->height <= 0;
        const GlProgram* wanted = plain ? uiPlain_.get() : rim ? uiRim_.get() : ui_.get();
        if (wanted != current) {
            current = wanted;
            current->Use();
        }
        if (!plain) TextureName(tex);
        if (clip.z > clip.x && clip.w > clip.y) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(Screen::viewportX() + static_cast<GLint>(clip.x), Screen::viewportY() + static_cast<GLint>(clip.y),
                      static_cast<GLsizei>(clip.z - clip.x),
                      static_cast<GLsizei>(clip.w - clip.y));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindVertexArray(uiStream_->vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - start) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(start * 6 * sizeof(uint32_t)));
        CountDraw(static_cast<long>((end - start) * 2));
        start = end;
    }
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace Engine
