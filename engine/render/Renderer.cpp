#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstddef>

#include "engine/platform/Gl.h"
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GpuResources.h"
#include "engine/render/GradientBackdrop.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/rope/Rope.h"

namespace Engine {

namespace {

// Shaders ---------------------------------------------------------------------------

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProj * world;
}
)";

// Soft wrapped lambert with a sky/ground ambient, a faint rim and a small highlight:
// bright, readable shapes without harsh dark sides. Mode 1 is unlit, mode 2 a shadow blob.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uMode;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    if (uMode == 2) {
        float d = length(vUv - vec2(0.5)) * 2.0;
        fragColor = vec4(uColor.rgb, uColor.a * (1.0 - smoothstep(0.15, 1.0, d)));
        return;
    }
    vec4 base = uColor * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
    vec3 rgb = base.rgb;
    if (uMode == 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 toLight = -normalize(uLightDir);
        vec3 toEye = normalize(uCameraPos - vWorld);
        float wrap = max((dot(n, toLight) + 0.45) / 1.45, 0.0);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
        float specular = pow(max(dot(n, normalize(toLight + toEye)), 0.0), 40.0);
        rgb = base.rgb * (ambient + uLightColor * wrap * 0.45) + vec3(rim * 0.2 + specular * 0.15);
        float luma = dot(rgb, vec3(0.299, 0.587, 0.114));
        rgb = mix(vec3(luma), rgb, 1.12);  // a touch more colour, as casual games like it
    }
    if (uFogRange.y > uFogRange.x) {
        float f = clamp((distance(vWorld, uCameraPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        rgb = mix(rgb, uFogColor.rgb, f * uFogColor.a);
    }
    fragColor = vec4(rgb, base.a);
}
)";

const char* kGradientVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform int uFill;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uFill == 1 ? vec4(aPosition.xy * 2.0, 0.99999, 1.0) : uMvp * vec4(aPosition, 1.0);
}
)";

// A little noise keeps the wide, gentle gradient free of visible 8-bit bands.
const char* kGradientFragment = R"(
in vec2 vUv;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() {
    float t = smoothstep(0.0, 1.0, clamp(vUv.y, 0.0, 1.0));
    float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
    fragColor = mix(uBottom, uTop, t) + vec4(vec3(noise / 255.0), 0.0);
}
)";

const char* kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = length(vUv - vec2(0.5)) * 2.0;
    float a = 1.0 - smoothstep(0.55, 1.0, d);
    fragColor = vec4(vColor.rgb * (1.0 + 0.2 * (1.0 - d)), vColor.a * a);
}
)";

const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

struct QuadVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

void PushQuad(std::vector<QuadVertex>& out, const glm::vec3 corners[4], const glm::vec2 uvs[4], const glm::vec4& c) {
    // Two counter-clockwise triangles: 0 1 2 and 0 2 3 (corners bottom-left, bottom-right, top-right, top-left).
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) out.push_back({corners[i], uvs[i], c});
}

}  // namespace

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
        const size_t bytes = vertices.size() * sizeof(QuadVertex);
        if (bytes > capacity) {
            capacity = std::max(bytes, capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    }
};

struct Renderer::DrawItem {
    const Mesh* mesh = nullptr;
    glm::mat4 model{1.0f};
    const Material* material = nullptr;
    int subMesh = 0;
    float depth = 0.0f;
};

Renderer::Renderer() : generation_(GpuResources::Generation()) {
    lit_ = std::make_unique<GlProgram>("lit", kLitVertex, kLitFragment);
    gradient_ = std::make_unique<GlProgram>("gradient", kGradientVertex, kGradientFragment);
    particles_ = std::make_unique<GlProgram>("particles", kQuadVertex, kParticleFragment);
    ui_ = std::make_unique<GlProgram>("ui", kQuadVertex, kUiFragment);
    particleStream_ = std::make_unique<StreamBuffer>();
    uiStream_ = std::make_unique<StreamBuffer>();
    disc_ = std::make_unique<Mesh>(Mesh::Disc(40));
    quad_ = std::make_unique<Mesh>(Mesh::Quad());
    sphere_ = std::make_unique<Mesh>(Mesh::Sphere(16, 10));
}

Renderer::~Renderer() {
    // With the window already gone every GL name is dead: forget them instead.
    const bool alive = generation_ == GpuResources::Generation();
    if (!alive) {
        lit_->Abandon();
        gradient_->Abandon();
        particles_->Abandon();
        ui_->Abandon();
    }
    particleStream_->Release(alive);
    uiStream_->Release(alive);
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
        mesh.glVersion = mesh.version;
    }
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
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture->pixels.data());
        const GLint wrap = texture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        if (texture->linearFilter) {
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        texture->glVersion = texture->version;
    }
    return texture->glName;
}

const Mesh& Renderer::RopeMesh(const MeshRenderer& renderer, bool& ok) {
    const Rope* rope = renderer.gameObject().GetComponent<Rope>();
    auto& slot = ropeMeshes_[&renderer];
    if (!slot) slot = std::make_unique<Mesh>();
    ok = rope && rope->particles().size() >= 2;
    if (ok) {
        const uint64_t keep = slot->version;
        *slot = Mesh::Tube(rope->particles(), std::max(0.001f, rope->thickness), 8);
        slot->version = keep + 1;
    }
    return *slot;
}

// Frame -----------------------------------------------------------------------------

namespace {

/// Viewport and scissor box on the game's area of the window (all of it unless letterboxed).
void SetGameViewport() {
    glViewport(Screen::viewportX(), Screen::viewportY(), Screen::width(), Screen::height());
    glScissor(Screen::viewportX(), Screen::viewportY(), Screen::width(), Screen::height());
}

}  // namespace

void Renderer::OnRender() {
    GpuResources::Flush();
    drawCalls_ = 0;
    std::vector<Camera*> cameras;
    for (Camera* c : Camera::allCameras()) {
        if (c->isActiveAndEnabled()) cameras.push_back(c);
    }
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

    // The bars around a letterboxed game are black; clears below are held to the game's area.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, Screen::surfaceWidth(), Screen::surfaceHeight());
    if (Screen::width() != Screen::surfaceWidth() || Screen::height() != Screen::surfaceHeight()) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    SetGameViewport();
    if (cameras.empty()) {
        glEnable(GL_SCISSOR_TEST);
        glClearColor(0.62f, 0.80f, 0.95f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    for (size_t i = 0; i < cameras.size(); ++i) RenderCamera(*cameras[i], i == 0);

    // Rope meshes of renderers that went away.
    for (auto it = ropeMeshes_.begin(); it != ropeMeshes_.end();) {
        const auto& live = MeshRenderer::all();
        if (std::find(live.begin(), live.end(), it->first) == live.end()) it = ropeMeshes_.erase(it);
        else ++it;
    }

    if (drawOverlay) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        drawOverlay(Screen::width(), Screen::height());
    }
}

void Renderer::RenderCamera(const Camera& camera, bool clearColor) {
    const glm::mat4 viewProj = camera.projectionMatrix() * camera.drawnWorldToCameraMatrix();
    SetGameViewport();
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

    DrawBackdrops(viewProj);

    std::vector<DrawItem> opaque, transparent, overlay;
    std::vector<glm::mat4> blobs;
    CollectItems(camera, opaque, transparent, overlay, blobs);

    DrawItems(opaque, camera, viewProj);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBlobs(blobs, camera, viewProj);
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    DrawItems(transparent, camera, viewProj);
    DrawParticles(camera, viewProj);
    if (!overlay.empty()) {
        glDisable(GL_DEPTH_TEST);
        DrawItems(overlay, camera, viewProj);
        glEnable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::DrawBackdrops(const glm::mat4& viewProj) {
    const auto& all = GradientBackdrop::all();
    if (all.empty()) return;
    Upload(*quad_);
    gradient_->Use();
    for (const GradientBackdrop* b : all) {
        if (!b->isActiveAndEnabled()) continue;
        gradient_->Set("uTop", b->top);
        gradient_->Set("uBottom", b->bottom);
        gradient_->Set("uFill", b->fillView ? 1 : 0);
        gradient_->Set("uMvp", viewProj * b->transform().localToWorldMatrix());
        // A backdrop is scenery far behind; it fills colour and never hides anything.
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        DrawMesh(*quad_, 0);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    }
}

void Renderer::CollectItems(const Camera& camera, std::vector<DrawItem>& opaque, std::vector<DrawItem>& transparent,
                            std::vector<DrawItem>& overlay, std::vector<glm::mat4>& blobs) {
    const glm::mat4 view = camera.worldToCameraMatrix();
    for (const MeshRenderer* r : MeshRenderer::all()) {
        if (!r->isActiveAndEnabled()) continue;
        const Mesh* mesh = r->mesh().get();
        glm::mat4 model = r->transform().localToWorldMatrix();
        if (r->gameObject().GetComponent<Rope>()) {
            bool ok = false;
            mesh = &RopeMesh(*r, ok);
            if (!ok) continue;
            model = glm::mat4(1.0f);
        }
        if (!mesh || mesh->indices.empty()) continue;
        if (r->shadowBlobRadius > 0.0f) {
            // Under the lowest point of the shape, centred below its middle.
            const glm::vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
            glm::vec3 wlo(1e30f), whi(-1e30f);
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 local(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
                const glm::vec3 w = glm::vec3(model * glm::vec4(local, 1.0f));
                wlo = glm::min(wlo, w);
                whi = glm::max(whi, w);
            }
            const glm::vec3 at((wlo.x + whi.x) * 0.5f, wlo.y + 0.01f, (wlo.z + whi.z) * 0.5f);
            blobs.push_back(glm::scale(glm::translate(glm::mat4(1.0f), at),
                                       glm::vec3(r->shadowBlobRadius * 2.0f, 1.0f, r->shadowBlobRadius * 2.0f)));
        }
        const glm::vec3 centre = (mesh->boundsMin() + mesh->boundsMax()) * 0.5f;
        const float depth = (view * model * glm::vec4(centre, 1.0f)).z;
        const auto& mats = r->sharedMaterials();
        for (size_t i = 0; i < mats.size(); ++i) {
            const Material* m = mats[i].get();
            if (!m || m->color().a <= 0.0f) continue;
            DrawItem item{mesh, model, m, static_cast<int>(i), depth};
            const Texture* tex = m->mainTexture();
            if (r->drawOnTop) overlay.push_back(item);
            else if (m->isTransparent() || (tex && tex->hasAlpha())) transparent.push_back(item);
            else opaque.push_back(item);
        }
    }
}

void Renderer::SetLighting(const GlProgram& program, const Camera& camera) const {
    glm::vec3 dir = glm::normalize(glm::vec3(-0.35f, -0.8f, 0.5f));
    glm::vec3 color(1.0f, 0.97f, 0.92f);
    glm::vec3 sky(0.60f, 0.63f, 0.72f), ground(0.50f, 0.46f, 0.48f);
    if (const Light* light = Light::main()) {
        dir = glm::normalize(light->direction());
        color = glm::vec3(light->color) * light->intensity;
        sky = glm::vec3(light->ambient);
        ground = glm::vec3(light->groundAmbient);
    }
    program.Set("uLightDir", dir);
    program.Set("uLightColor", color);
    program.Set("uSkyAmbient", sky);
    program.Set("uGroundAmbient", ground);
    program.Set("uCameraPos", camera.transform().position());
    program.Set("uFogColor", fogColor);
    program.Set("uFogRange", glm::vec2(fogStart, fogEnd));
    program.Set("uTexture", 0);
}

void Renderer::DrawItems(const std::vector<DrawItem>& items, const Camera& camera, const glm::mat4& viewProj) {
    if (items.empty()) return;
    lit_->Use();
    SetLighting(*lit_, camera);
    lit_->Set("uViewProj", viewProj);
    for (const DrawItem& item : items) {
        lit_->Set("uModel", item.model);
        const glm::mat3 linear(item.model);
        lit_->Set("uNormalMatrix", glm::transpose(glm::inverse(linear)));
        lit_->Set("uColor", item.material->color());
        lit_->Set("uMode", item.material->unlit ? 1 : 0);
        TextureName(item.material->mainTexture());
        // A mirrored transform turns the triangles' winding around.
        glFrontFace(glm::determinant(linear) < 0.0f ? GL_CW : GL_CCW);
        DrawMesh(*item.mesh, item.subMesh);
    }
    glFrontFace(GL_CCW);
}

void Renderer::DrawBlobs(const std::vector<glm::mat4>& blobs, const Camera& camera, const glm::mat4& viewProj) {
    if (blobs.empty()) return;
    lit_->Use();
    SetLighting(*lit_, camera);
    lit_->Set("uViewProj", viewProj);
    lit_->Set("uMode", 2);
    lit_->Set("uColor", shadowBlobColor);
    lit_->Set("uNormalMatrix", glm::mat3(1.0f));
    TextureName(nullptr);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    for (const glm::mat4& model : blobs) {
        lit_->Set("uModel", model);
        DrawMesh(*disc_, 0);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::DrawParticles(const Camera& camera, const glm::mat4& viewProj) {
    struct Sprite {
        glm::vec3 position;
        float size;
        glm::vec4 color;
        float depth;
    };
    std::vector<Sprite> sprites;
    std::vector<Sprite> balls;
    const glm::mat4 view = camera.worldToCameraMatrix();
    for (const ParticleSystem* ps : ParticleSystem::all()) {
        if (!ps->isActiveAndEnabled()) continue;
        auto& out = ps->renderMode == ParticleSystem::RenderMode::Sphere ? balls : sprites;
        for (const auto& p : ps->particles()) {
            const glm::vec3 world = ps->WorldPosition(p);
            out.push_back({world, ps->CurrentSize(p), ps->CurrentColor(p), (view * glm::vec4(world, 1.0f)).z});
        }
    }
    if (!balls.empty()) {
        lit_->Use();
        SetLighting(*lit_, camera);
        lit_->Set("uViewProj", viewProj);
        lit_->Set("uMode", 0);
        lit_->Set("uNormalMatrix", glm::mat3(1.0f));
        TextureName(nullptr);
        glDepthMask(GL_TRUE);
        for (const Sprite& s : balls) {
            lit_->Set("uModel", glm::scale(glm::translate(glm::mat4(1.0f), s.position), glm::vec3(s.size)));
            lit_->Set("uColor", s.color);
            DrawMesh(*sphere_, 0);
        }
        glDepthMask(GL_FALSE);
    }
    if (sprites.empty()) return;
    std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.depth > b.depth; });
    const glm::vec3 right = camera.transform().right(), up = camera.transform().up();
    static const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<QuadVertex> vertices;
    vertices.reserve(sprites.size() * 6);
    for (const Sprite& s : sprites) {
        const glm::vec3 r = right * (s.size * 0.5f), u = up * (s.size * 0.5f);
        const glm::vec3 corners[4] = {s.position - r - u, s.position + r - u, s.position + r + u, s.position - r + u};
        PushQuad(vertices, corners, uvs, s.color);
    }
    particles_->Use();
    particles_->Set("uViewProj", viewProj);
    particleStream_->Fill(vertices);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glEnable(GL_CULL_FACE);
    ++drawCalls_;
}

void Renderer::DrawMesh(const Mesh& mesh, int subMesh) {
    Upload(mesh);
    const Mesh::SubMesh range = mesh.GetSubMesh(subMesh);
    if (range.count == 0) return;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)));
    ++drawCalls_;
}

// UI --------------------------------------------------------------------------------

void Renderer::DrawQuads(const std::vector<UiQuad>& quads) {
    if (quads.empty()) return;
    const int w = Screen::width(), h = Screen::height();
    SetGameViewport();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    ui_->Use();
    ui_->Set("uViewProj", glm::orthoLH_NO(0.0f, float(w), 0.0f, float(h), -1.0f, 1.0f));
    ui_->Set("uTexture", 0);

    std::vector<QuadVertex> vertices;
    vertices.reserve(quads.size() * 6);
    for (const UiQuad& q : quads) {
        const glm::vec3 corners[4] = {{q.min.x, q.min.y, 0}, {q.max.x, q.min.y, 0}, {q.max.x, q.max.y, 0}, {q.min.x, q.max.y, 0}};
        const glm::vec2 uvs[4] = {{q.uv.x, q.uv.y}, {q.uv.z, q.uv.y}, {q.uv.z, q.uv.w}, {q.uv.x, q.uv.w}};
        PushQuad(vertices, corners, uvs, q.color);
    }
    uiStream_->Fill(vertices);

    // One draw per run of quads sharing a texture and clip rectangle.
    size_t start = 0;
    while (start < quads.size()) {
        const Texture* tex = quads[start].texture;
        const glm::vec4 clip = quads[start].clip;
        size_t end = start + 1;
        while (end < quads.size() && quads[end].texture == tex && quads[end].clip == clip) ++end;
        TextureName(tex);
        if (clip.z > clip.x && clip.w > clip.y) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(Screen::viewportX() + static_cast<GLint>(clip.x), Screen::viewportY() + static_cast<GLint>(clip.y), static_cast<GLsizei>(clip.z - clip.x),
                      static_cast<GLsizei>(clip.w - clip.y));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindVertexArray(uiStream_->vao);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start * 6), static_cast<GLsizei>((end - start) * 6));
        ++drawCalls_;
        start = end;
    }
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace Engine
