/*
 * Builds triangle meshes from formulas and keeps their derived data in step. The shape builders
 * push vertices with finished normals, mostly through AddGrid and AddCap, stitch them without
 * caring about triangle direction, and leave it to FixWinding at the end to turn each triangle to
 * match its normals. Changes to the geometry must raise `version`, which the cached bounds and the
 * uploaded copy are checked against. Copies take the geometry but not the GL names, so each mesh
 * answers for its own GL objects.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <map>

#include <glm/gtc/constants.hpp>

#include "engine/core/Exceptions.h"
#include "engine/platform/GpuResources.h"

namespace Engine {

namespace {

constexpr float kPi = glm::pi<float>();

/// A grid of (columns+1) x (rows+1) vertices from `at(u, v)` (u, v in 0..1), stitched into quads.
template <class F>
void AddGrid(Mesh& m, int columns, int rows, F&& at) {
    // Indices are offset by the vertices already there, so several grids can share one mesh, as
    // the six faces of Box do.
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            m.vertices.push_back(at(float(i) / float(columns), float(j) / float(rows)));
        }
    }
    // A row holds columns + 1 vertices. On closed shapes the last column repeats the position of
    // the first with u = 1, which lets the texture end there instead of running backwards.
    const auto stride = static_cast<uint32_t>(columns + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(rows); ++j) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(columns); ++i) {
            // For a 1 x 1 grid a, b, c, d are 0, 1, 2, 3, giving triangles 0 2 1 and 1 2 3.
            const uint32_t a = base + j * stride + i, b = a + 1, c = a + stride, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    }
}

/// A disc cap: a centre vertex and a ring, all with `normal`.
void AddCap(Mesh& m, const glm::vec3& centre, const glm::vec3& normal, const glm::vec3* ring, size_t count) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({centre, normal, {0.5f, 0.5f}});
    for (size_t k = 0; k < count; ++k) {
        const glm::vec3 p = ring[k];
        const glm::vec3 d = p - centre;
        const float len = glm::length(d);
        // Maps the ring onto a circle of radius 0.5 around the texture's middle, using only the x
        // and z directions. The length test avoids dividing by zero for a point level with the
        // centre.
        const glm::vec2 uv = len > 0 ? glm::vec2(0.5f) + 0.5f * glm::vec2(d.x, d.z) / len : glm::vec2(0.5f);
        m.vertices.push_back({p, normal, uv});
    }
    const auto n = static_cast<uint32_t>(count);
    for (uint32_t i = 0; i < n; ++i) {
        // The modulo closes the fan: with 8 ring points the last triangle joins point 7 back to
        // point 0, so callers must not repeat the first point.
        m.indices.insert(m.indices.end(), {base, base + 1 + i, base + 1 + (i + 1) % n});
    }
}

/// Any unit vector perpendicular to `t`.
glm::vec3 Perpendicular(const glm::vec3& t) {
    // `t` must be unit length. Crossing it with a nearly parallel axis would give almost nothing
    // to normalise, so a steep `t` (y of 0.9 or more either way) uses X instead of Y.
    const glm::vec3 axis = std::abs(t.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    return glm::normalize(glm::cross(t, axis));
}

}  // namespace

// The GL names stay at 0 in the copy. Copying them would make both destructors queue the same
// objects for deletion.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      vertices(other.vertices),
      indices(other.indices),
      subMeshes(other.subMeshes),
      version(other.version) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        name = other.name;
        vertices = other.vertices;
        indices = other.indices;
        subMeshes = other.subMeshes;
        // Raises this mesh's own version instead of taking the other's, which could equal the
        // version already uploaded here and hide the change.
        ++version;
    }
    return *this;
}

Mesh::~Mesh() {
    // GL names mean something only in the context that made them, so names from an earlier
    // generation are dropped; in a newer context they could belong to other objects.
    if ((glVao != 0 || glVbo != 0 || glEbo != 0) && glContext == GpuResources::Generation()) GpuResources::QueueMeshDelete(glVao, glVbo, glEbo);
}

Mesh::SubMesh Mesh::GetSubMesh(int index) const {
    if (subMeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
    const int last = static_cast<int>(subMeshes.size()) - 1;
    // Negative indices clamp to the first sub-mesh.
    return subMeshes[static_cast<size_t>(std::clamp(index, 0, last))];
}

void Mesh::UpdateBounds() const {
    // The count and data pointer also catch vertices added or reallocated without MarkChanged().
    // Moving a vertex in place changes neither, so that needs the version bump.
    if (boundsVersion_ == version && boundsCount_ == vertices.size() && boundsData_ == vertices.data()) return;
    // Starts from a real vertex, not from zero, or a mesh lying away from the origin would have
    // bounds stretched to include it.
    boundsMin_ = boundsMax_ = vertices.empty() ? glm::vec3(0.0f) : vertices.front().position;
    for (const Vertex& v : vertices) {
        boundsMin_ = glm::min(boundsMin_, v.position);
        boundsMax_ = glm::max(boundsMax_, v.position);
    }
    boundsVersion_ = version;
    boundsCount_ = vertices.size();
    boundsData_ = vertices.data();
}

glm::vec3 Mesh::boundsMin() const {
    UpdateBounds();
    return boundsMin_;
}

glm::vec3 Mesh::boundsMax() const {
    UpdateBounds();
    return boundsMax_;
}

void Mesh::Append(const Mesh& other, const glm::mat4& transform) {
    const auto base = static_cast<uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the plain matrix would tilt them. The transform must be invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (Vertex v : other.vertices) {
        v.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
        v.normal = glm::normalize(normalMatrix * v.normal);
        vertices.push_back(v);
    }
    for (uint32_t i : other.indices) indices.push_back(base + i);
    // Stretches the last range to the new end of `indices`. With no sub-meshes nothing is needed,
    // as GetSubMesh then covers all indices.
    if (!subMeshes.empty()) subMeshes.back().count = static_cast<uint32_t>(indices.size()) - subMeshes.back().first;
    MarkChanged();
}

void Mesh::FixWinding() {
    // Our view space is left-handed and maps onto the screen unmirrored, so a triangle
    // seen counter-clockwise has its cross product pointing away from the viewer.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vertex& a = vertices[indices[t]];
        const Vertex& b = vertices[indices[t + 1]];
        const Vertex& c = vertices[indices[t + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // A positive dot means the cross product points along the normals, so two corners are
        // swapped. The Quad's first triangle 0 2 1 has cross product (0, 0, -1), the same way as
        // its normals, and becomes 0 1 2. Triangles of zero area, as at a sphere's poles, give 0
        // and stay as they are. Running this twice changes nothing more.
        if (glm::dot(face, a.normal + b.normal + c.normal) > 0.0f) std::swap(indices[t + 1], indices[t + 2]);
    }
}

// Built-in shapes -------------------------------------------------------------------

Mesh Mesh::Sphere(int longitudeSegments, int latitudeSegments) {
    Mesh m;
    m.name = "sphere";
    // u = 0.5 lies on +Z, so a face texture centred in the image looks out along forward.
    AddGrid(m, std::max(3, longitudeSegments), std::max(2, latitudeSegments), [](float u, float v) {
        // At u = 0.5 phi is pi and its cosine -1, so the minus sign in z turns the equator point
        // to +Z.
        const float phi = u * 2.0f * kPi;
        const float theta = (1.0f - v) * kPi;  // v = 1 at the top
        const glm::vec3 n(std::sin(theta) * std::sin(phi), std::cos(theta), -std::sin(theta) * std::cos(phi));
        return Vertex{n * 0.5f, n, {u, v}};
    });
    m.FixWinding();
    return m;
}

Mesh Mesh::Box() {
    Mesh m;
    m.name = "box";
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // The top and bottom faces need another up axis, because Y crossed with their normal would
        // be zero and flatten the face to a line.
        const glm::vec3 up = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::vec3 side = glm::cross(up, n);
        // Each face gets its own 4 vertices, 24 in all, so normals are not shared across the edges
        // and these stay sharp.
        AddGrid(m, 1, 1, [&](float u, float v) {
            return Vertex{n * 0.5f + side * (u - 0.5f) + up * (v - 0.5f), n, {u, v}};
        });
    }
    m.FixWinding();
    return m;
}

Mesh Mesh::Cylinder(int segments) {
    Mesh m;
    m.name = "cylinder";
    segments = std::max(3, segments);
    AddGrid(m, segments, 1, [](float u, float v) {
        const float phi = u * 2.0f * kPi;
        const glm::vec3 n(std::sin(phi), 0.0f, -std::cos(phi));
        return Vertex{n * 0.5f + glm::vec3(0, v * 2.0f - 1.0f, 0), n, {u, v}};
    });
    // `y` serves as both the cap's height and its normal's direction, which works because the
    // cylinder ends at exactly +1 and -1. The caps have their own vertices, since the side's
    // normals point outwards.
    for (float y : {1.0f, -1.0f}) {
        std::vector<glm::vec3> ring;
        for (int i = 0; i < segments; ++i) {
            const float phi = float(i) / float(segments) * 2.0f * kPi;
            ring.emplace_back(0.5f * std::sin(phi), y, -0.5f * std::cos(phi));
        }
        AddCap(m, {0, y, 0}, {0, y, 0}, ring.data(), ring.size());
    }
    m.FixWinding();
    return m;
}

Mesh Mesh::Capsule(int segments, int capRings) {
    Mesh m;
    m.name = "capsule";
    segments = std::max(3, segments);
    capRings = std::max(2, capRings);
    // Rows from the top pole down: the upper hemisphere around y = +0.5, then the lower
    // one around y = -0.5; the band between the two equators is the cylinder part.
    const int rows = 2 * (capRings + 1);
    for (int j = 0; j < rows; ++j) {
        const bool upper = j <= capRings;
        // With capRings = 8, rows 0 to 8 take theta from 0 to 90 degrees and rows 9 to 17 from 90
        // to 180. Rows 8 and 9 share the same angle but sit at y = 0.5 and y = -0.5.
        const float theta = upper ? float(j) / float(capRings) * 0.5f * kPi
                                  : 0.5f * kPi + float(j - capRings - 1) / float(capRings) * 0.5f * kPi;
        const float centre = upper ? 0.5f : -0.5f;
        for (int i = 0; i <= segments; ++i) {
            const float u = float(i) / float(segments);
            const float phi = u * 2.0f * kPi;
            const glm::vec3 n(std::sin(theta) * std::sin(phi), std::cos(theta), -std::sin(theta) * std::cos(phi));
            const glm::vec3 p = n * 0.5f + glm::vec3(0, centre, 0);
            // v follows height, not row number: the poles get 1 and 0, the two equators 0.75 and
            // 0.25.
            m.vertices.push_back({p, n, {u, (p.y + 1.0f) * 0.5f}});
        }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    // Joins each row to the next, including the two equators, so 18 rows give 17 bands.
    for (uint32_t j = 0; j + 1 < static_cast<uint32_t>(rows); ++j) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
            const uint32_t a = j * stride + i, b = a + 1, c = a + stride, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    }
    m.FixWinding();
    return m;
}

Mesh Mesh::Quad() {
    Mesh m;
    m.name = "quad";
    AddGrid(m, 1, 1, [](float u, float v) { return Vertex{{u - 0.5f, v - 0.5f, 0.0f}, {0, 0, -1}, {u, v}}; });
    m.FixWinding();
    return m;
}

Mesh Mesh::Plane() {
    Mesh m;
    m.name = "plane";
    // 10 x 10 cells of one unit each, 121 vertices, with the texture spread once over the whole
    // plane.
    AddGrid(m, 10, 10, [](float u, float v) { return Vertex{{(u - 0.5f) * 10.0f, 0.0f, (v - 0.5f) * 10.0f}, {0, 1, 0}, {u, v}}; });
    m.FixWinding();
    return m;
}

Mesh Mesh::Disc(int segments) {
    Mesh m;
    m.name = "disc";
    std::vector<glm::vec3> ring;
    segments = std::max(3, segments);
    // Stops before the full turn, because AddCap closes the ring itself.
    for (int i = 0; i < segments; ++i) {
        const float phi = float(i) / float(segments) * 2.0f * kPi;
        ring.emplace_back(0.5f * std::sin(phi), 0.0f, -0.5f * std::cos(phi));
    }
    AddCap(m, {0, 0, 0}, {0, 1, 0}, ring.data(), ring.size());
    m.FixWinding();
    return m;
}

// Keep this list in step with the chain in Builtin. "disc" is in neither; it is made through
// Disc().
bool Mesh::IsBuiltinName(const std::string& name) {
    return name == "sphere" || name == "box" || name == "cylinder" || name == "capsule" || name == "quad" ||
           name == "plane";
}

std::shared_ptr<const Mesh> Mesh::Builtin(const std::string& name) {
    // The cache holds a reference to each mesh, so it outlives its users. The meshes are const
    // because everyone asking for a name gets the same one.
    static std::map<std::string, std::shared_ptr<const Mesh>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<const Mesh> mesh;
    if (name == "sphere") mesh = std::make_shared<const Mesh>(Sphere());
    else if (name == "box") mesh = std::make_shared<const Mesh>(Box());
    else if (name == "cylinder") mesh = std::make_shared<const Mesh>(Cylinder());
    else if (name == "capsule") mesh = std::make_shared<const Mesh>(Capsule());
    else if (name == "quad") mesh = std::make_shared<const Mesh>(Quad());
    else if (name == "plane") mesh = std::make_shared<const Mesh>(Plane());
    else
        throw MissingKeyError("Unknown mesh '" + name + "' (built-in meshes: sphere, box, cylinder, capsule, quad, plane)");
    // Reached only for a known name; an unknown one has thrown before anything is cached.
    cache[name] = mesh;
    return mesh;
}

// Procedural shapes -----------------------------------------------------------------

Mesh Mesh::Ribbon(const std::vector<glm::vec3>& centres, const std::vector<glm::vec3>& directions, float width,
                  const std::vector<glm::vec3>& ups) {
    if (centres.size() < 2) throw InvalidArgumentError("Mesh::Ribbon needs at least 2 centre points");
    if (directions.size() != centres.size())
        throw InvalidArgumentError("Mesh::Ribbon: " + std::to_string(directions.size()) + " directions for " +
                                   std::to_string(centres.size()) + " centre points");
    if (!ups.empty() && ups.size() != centres.size())
        throw InvalidArgumentError("Mesh::Ribbon: ups must be empty or one per centre point");
    Mesh m;
    m.name = "ribbon";
    float travelled = 0.0f;
    glm::vec3 lastRight(1, 0, 0);
    for (size_t i = 0; i < centres.size(); ++i) {
        if (i > 0) travelled += glm::distance(centres[i - 1], centres[i]);
        const glm::vec3 up = ups.empty() ? glm::vec3(0, 1, 0) : ups[i];
        glm::vec3 dir = directions[i];
        // A missing direction is replaced by the step to the next centre. The last centre has no
        // next one and relies on the fallbacks below.
        if (glm::length(dir) < 1e-6f && i + 1 < centres.size()) dir = centres[i + 1] - centres[i];
        glm::vec3 right = glm::cross(up, dir);
        // When the strip runs along `up` the cross product vanishes, so the previous side
        // direction is kept and the strip does not collapse. With up +Y and direction +Z, right is
        // +X.
        right = glm::length(right) > 1e-6f ? glm::normalize(right) : lastRight;
        lastRight = right;
        // Taken from the strip's own direction, not copied from `up`, so the normal tilts with a
        // slope.
        glm::vec3 normal = glm::cross(dir, right);
        normal = glm::length(normal) > 1e-6f ? glm::normalize(normal) : glm::vec3(0, 1, 0);
        m.vertices.push_back({centres[i] - right * (width * 0.5f), normal, {0.0f, travelled}});
        m.vertices.push_back({centres[i] + right * (width * 0.5f), normal, {1.0f, travelled}});
    }
    for (uint32_t i = 0; i + 1 < static_cast<uint32_t>(centres.size()); ++i) {
        // Each centre adds a left and a right vertex, so centre 3 owns 6 and 7 and is joined to 8
        // and 9.
        const uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
    m.FixWinding();
    return m;
}

Mesh Mesh::Tube(const std::vector<glm::vec3>& points, float radius, int sides) {
    Mesh m;
    m.SetTube(points, radius, sides);
    return m;
}

void Mesh::SetTube(const std::vector<glm::vec3>& points, float radius, int sides) {
    name = "tube";
    vertices.clear();
    indices.clear();
    subMeshes.clear();
    // Marked before the early return below, so a tube that ends up empty also counts as changed.
    MarkChanged();
    // Scratch kept between calls: a rope is re-meshed every frame.
    thread_local std::vector<glm::vec3> pts, tangents;
    // Coincident points carry no direction; drop them so the frames stay defined.
    pts.clear();
    for (const glm::vec3& p : points) {
        if (pts.empty() || glm::distance(pts.back(), p) > 1e-5f) pts.push_back(p);
    }
    if (pts.size() < 2) return;
    sides = std::max(3, sides);
    const size_t n = pts.size();
    tangents.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // Inner points take the direction between both neighbours, which shares a bend between its
        // two segments; the end points use their only segment.
        const glm::vec3 ahead = pts[std::min(i + 1, n - 1)], behind = pts[i == 0 ? 0 : i - 1];
        tangents[i] = glm::normalize(ahead - behind);
    }
    const auto stride = static_cast<uint32_t>(sides + 1);
    // The exact final count: n rings plus two caps of a centre and `sides` points. 10 points with
    // 8 sides need 90 + 18 = 108.
    vertices.reserve(n * stride + 2 * (static_cast<size_t>(sides) + 1));
    // Parallel transport keeps the rings from twisting along the rope.
    glm::vec3 normal = Perpendicular(tangents[0]);
    float travelled = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 t = tangents[i];
        // Removes the part of the previous normal that lies along the new tangent. From (0, 1, 0)
        // with tangent (0, 0.6, 0.8) this leaves (0, 0.64, -0.48), normalised to (0, 0.8, -0.6).
        // If almost nothing is left, a fresh perpendicular is chosen.
        glm::vec3 projected = normal - t * glm::dot(normal, t);
        normal = glm::length(projected) > 1e-4f ? glm::normalize(projected) : Perpendicular(t);
        const glm::vec3 binormal = glm::cross(t, normal);
        if (i > 0) travelled += glm::distance(pts[i - 1], pts[i]);
        for (int s = 0; s <= sides; ++s) {
            const float a = float(s) / float(sides) * 2.0f * kPi;
            const glm::vec3 dir = std::cos(a) * normal + std::sin(a) * binormal;
            vertices.push_back({pts[i] + dir * radius, dir, {float(s) / float(sides), travelled}});
        }
    }
    for (uint32_t i = 0; i + 1 < static_cast<uint32_t>(n); ++i) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(sides); ++s) {
            const uint32_t a = i * stride + s, b = a + 1, c = a + stride, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    }
    // The cap rings are the first `sides` vertices of the first and last rings.
    thread_local std::vector<glm::vec3> ring;
    for (size_t end : {size_t(0), n - 1}) {
        ring.clear();
        const size_t first = end * stride;
        // Leaves out the ring's last vertex, which repeats the first at u = 1. The positions are
        // copied because AddCap reads a plain array of points and appends to `vertices` meanwhile.
        for (int s = 0; s < sides; ++s) ring.push_back(vertices[first + static_cast<size_t>(s)].position);
        AddCap(*this, pts[end], end == 0 ? -tangents[0] : tangents[n - 1], ring.data(), ring.size());
    }
    // Must come after the caps: both are fanned in the same ring order but face opposite ways, so
    // they cannot both be right until this runs.
    FixWinding();
}

}  // namespace Engine
