#pragma once
// Draws a mesh at its object's transform with one material per sub-mesh (extra
// materials draw the last sub-mesh again, as an overlay such as an enemy's face).
// Owned by its GameObject. Materials are shared with every renderer built from the same
// asset until material()/materials() gives this renderer its own copies; from then on
// recolouring it leaves the others alone. A Rope on the same object hands in its tube,
// in world space, as `mesh`.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

class Material;
class Mesh;

class MeshRenderer : public Component {
public:
    MeshRenderer();
    ~MeshRenderer() override;
    std::string TypeName() const override { return "MeshRenderer"; }

    /// Every enabled mesh renderer, in the order they were enabled. Switching a renderer
    /// on or off costs the same however many there are (a level change switches thousands).
    static const std::vector<MeshRenderer*>& all();
    /// Slots the list holds, switched-off ones not yet closed included (tests and tools).
    static size_t slotsHeld();

    // Mesh
    /// Name of the built-in mesh ("sphere", "box", "cylinder", "capsule", "quad", "plane"),
    /// or the name of a mesh set with SetMesh.
    const std::string& meshName() const { return meshName_; }
    /// Picks a built-in mesh; throws MissingKeyError naming an unknown one.
    void SetMeshName(const std::string& name);
    /// Uses a procedural mesh (a track ribbon, a custom shape); null draws nothing.
    void SetMesh(std::shared_ptr<const Mesh> mesh);
    const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }

    // Materials
    /// This renderer's own copy of its first material, made on the first call.
    Material& material();
    /// This renderer's own copy of material `index`; throws OutOfRangeError past the end.
    Material& material(int index);
    /// Own copies of all materials (made on the first call), in order.
    std::vector<Material*> materials();
    /// The first material as it is now (shared, or this renderer's copy once made); may be null.
    const std::shared_ptr<Material>& sharedMaterial() const;
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    /// Replaces the first material (shared); drops this renderer's copy of it.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// Replaces all materials (shared); drops this renderer's copies.
    void SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials);
    int materialCount() const { return static_cast<int>(materials_.size()); }
    /// Whether material `index` is this renderer's own copy.
    bool HasInstance(int index) const;

    // Drawing
    /// Radius of a soft shadow blob drawn flat under the lowest point of the shape (for
    /// things standing on the ground); 0 draws none.
    float shadowBlobRadius = 0.0f;
    /// Drawn after the opaque and transparent passes, without depth test (markers, faces).
    bool drawOnTop = false;
    /// The mesh's vertices are already in world space (a rope's tube): drawn without the
    /// object's transform.
    bool meshInWorldSpace = false;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Register();
    void Unregister();

    /// Slot in the registry of enabled renderers; -1 while not listed.
    std::ptrdiff_t registryIndex_ = -1;
    /// Closes the holes switched-off renderers left in the list, keeping the order.
    static void CloseHoles();
    std::string meshName_;
    std::shared_ptr<const Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> instanced_;
};

}  // namespace Engine
