#pragma once
// Triangle geometry on the CPU: positions, normals, texture coordinates, indices split
// into sub-meshes (one per material of a renderer). The built-in shapes match the usual
// engine primitives: sphere of diameter 1, unit box, cylinder and capsule 2 high and 1
// across, a 1 x 1 quad in the XY plane facing -Z, and a 10 x 10 plane facing +Y.
// Shared by std::shared_ptr; the renderer uploads the GL copy lazily, keyed by `version`,
// so meshes can be built and inspected headless.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

class Mesh {
public:
    /// A range of `indices` drawn with one material.
    struct SubMesh {
        uint32_t first = 0;
        uint32_t count = 0;
    };

    Mesh() = default;
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh();

    // Built-in shapes
    /// The shared built-in mesh called "sphere", "box", "cylinder", "capsule", "quad" or
    /// "plane"; throws MissingKeyError naming the name and the valid ones.
    static std::shared_ptr<const Mesh> Builtin(const std::string& name);
    static bool IsBuiltinName(const std::string& name);
    static Mesh Sphere(int longitudeSegments = 32, int latitudeSegments = 20);
    static Mesh Box();
    static Mesh Cylinder(int segments = 32);
    static Mesh Capsule(int segments = 32, int capRings = 8);
    static Mesh Quad();
    static Mesh Plane();
    /// A flat disc of radius 0.5 in the XZ plane facing +Y (shadow blobs, markers).
    static Mesh Disc(int segments = 32);

    // Procedural shapes
    /// A flat strip through `centres`, `width` across, facing `up` (or ups[i] when given);
    /// directions[i] is the forward tangent at centres[i]. u runs 0..1 across (left to
    /// right), v is the distance travelled along the strip. Needs at least 2 centres.
    static Mesh Ribbon(const std::vector<glm::vec3>& centres, const std::vector<glm::vec3>& directions, float width,
                       const std::vector<glm::vec3>& ups = {});
    /// A closed tube of `radius` through `points` (a rope), capped at both ends.
    static Mesh Tube(const std::vector<glm::vec3>& points, float radius, int sides = 8);
    /// Rebuilds this mesh as Tube(points, radius, sides) in place: the vertex and index
    /// storage is reused, so a rope re-meshed every frame allocates nothing once its
    /// buffers have grown, and the renderer updates its GL copy in place. Bumps version.
    void SetTube(const std::vector<glm::vec3>& points, float radius, int sides = 8);

    // Data
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    /// Empty means one sub-mesh covering all indices.
    std::vector<SubMesh> subMeshes;
    /// Bumped by MarkChanged(); the renderer re-uploads when it changes.
    uint64_t version = 1;

    void MarkChanged() { ++version; }
    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    /// Sub-mesh `index`, clamped to the last one (extra materials redraw the last sub-mesh).
    SubMesh GetSubMesh(int index) const;
    /// Axis-aligned bounds of the vertices (zero box for an empty mesh). Computed once
    /// per version (and vertex count), so call MarkChanged() after moving vertices.
    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;
    /// Appends another mesh's triangles (moved by `transform`) as part of the last sub-mesh.
    void Append(const Mesh& other, const glm::mat4& transform);
    /// Orders every triangle so it is counter-clockwise seen from the side its vertex
    /// normals point to (the renderer culls clockwise faces).
    void FixWinding();

    /// GL objects, the version they hold and their context generation; only the renderer
    /// touches these.
    mutable unsigned glVao = 0, glVbo = 0, glEbo = 0;
    mutable uint64_t glVersion = 0;
    mutable uint64_t glContext = 0;
    mutable size_t glVertexCapacity = 0, glIndexCapacity = 0;
    /// Every triangle flat (its vertex normals agree), found at upload: lit per vertex.
    mutable bool glFaceted = false;
    /// Bounding spheres (centre, radius, in the mesh's own space) of its runs of
    /// Renderer::kChunkTriangles triangles, found at upload for meshes long enough to be
    /// partly out of view (a track and its walls); empty for the others.
    mutable std::vector<glm::vec4> glChunks;
    /// The renderer's frame in which this mesh was first drawn, and its place in that frame.
    mutable uint64_t drawFrame = 0;
    mutable uint32_t drawOrder = 0;

private:
    void UpdateBounds() const;
    mutable glm::vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
    mutable uint64_t boundsVersion_ = 0;
    mutable size_t boundsCount_ = 0;
    mutable const Vertex* boundsData_ = nullptr;
};

}  // namespace Engine
