/*
 * Keeps a process-wide list of enabled mesh renderers and gives each renderer its mesh and
 * materials. Enabling appends to the list and disabling nulls the slot, so indices stay valid
 * until the list is compacted. Materials start out shared; asking for a mutable one clones it into
 * its slot. The materials and their own-copy flags are parallel vectors that must change together.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine {

namespace {

// A switched-off renderer leaves a hole that the next all() closes, keeping the order.
// A run that never draws (headless) never asks for all(), so Register closes them too
// once they are half the list: levels that come and go leave no slots behind.
struct RendererRegistry {
    std::vector<MeshRenderer*> list;
    size_t holes = 0;
};

RendererRegistry& Registry() {
    static RendererRegistry registry;
    return registry;
}

}  // namespace

MeshRenderer::MeshRenderer() {
    materials_.push_back(std::make_shared<Material>());
    instanced_.push_back(false);
}

MeshRenderer::~MeshRenderer() { Unregister(); }

void MeshRenderer::OnEnable() { Register(); }

void MeshRenderer::OnDisable() { Unregister(); }

void MeshRenderer::Register() {
    if (registryIndex_ >= 0) return;
    RendererRegistry& r = Registry();
    // With 4 slots and 2 holes, 2 * 2 >= 4 compacts first, so the newcomer takes index 2.
    if (r.holes > 0 && r.holes * 2 >= r.list.size()) CloseHoles();
    registryIndex_ = static_cast<std::ptrdiff_t>(r.list.size());
    r.list.push_back(this);
}

void MeshRenderer::Unregister() {
    // Makes a second call harmless, as when destruction follows OnDisable.
    if (registryIndex_ < 0) return;
    RendererRegistry& r = Registry();
    r.list[static_cast<size_t>(registryIndex_)] = nullptr;
    ++r.holes;
    registryIndex_ = -1;
}

void MeshRenderer::CloseHoles() {
    RendererRegistry& r = Registry();
    size_t kept = 0;
    for (MeshRenderer* m : r.list) {
        if (!m) continue;
        m->registryIndex_ = static_cast<std::ptrdiff_t>(kept);
        // Writing in place works because kept never passes the read position: [A, null, C] becomes
        // [A, C] and C's index drops from 2 to 1.
        r.list[kept++] = m;
    }
    r.list.resize(kept);
    r.holes = 0;
}

const std::vector<MeshRenderer*>& MeshRenderer::all() {
    if (Registry().holes > 0) CloseHoles();
    // This is the live list: enabling a renderer while looping over it can reallocate it, and
    // disabling one leaves a null in it.
    return Registry().list;
}

size_t MeshRenderer::slotsHeld() { return Registry().list.size(); }

void MeshRenderer::SetMeshName(const std::string& name) {
    // Looked up before the name is stored, so a throw leaves the old mesh and name paired.
    mesh_ = Mesh::Builtin(name);
    meshName_ = name;
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
    // The name must be read before the move below empties the pointer.
    meshName_ = mesh ? mesh->name : std::string();
    mesh_ = std::move(mesh);
}

Material& MeshRenderer::material() { return material(0); }

Material& MeshRenderer::material(int index) {
    if (index < 0 || index >= materialCount())
        throw OutOfRangeError("MeshRenderer on '" + name() + "': material index " + std::to_string(index) +
                              " outside its " + std::to_string(materialCount()) + " materials");
    const auto i = static_cast<size_t>(index);
    if (!instanced_[i]) {
        // An empty slot gets a default material, so the dereference at the end holds.
        auto copy = materials_[i] ? materials_[i]->Clone() : std::make_shared<Material>();
        // Cloning an instance of another renderer does not add the suffix twice.
        if (copy->name.find(" (Instance)") == std::string::npos) copy->name += " (Instance)";
        materials_[i] = std::move(copy);
        instanced_[i] = true;
    }
    return *materials_[i];
}

std::vector<Material*> MeshRenderer::materials() {
    std::vector<Material*> out;
    for (int i = 0; i < materialCount(); ++i) out.push_back(&material(i));
    return out;
}

const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() const {
    // Gives the returned reference something lasting to bind to when there are no materials.
    static const std::shared_ptr<Material> none;
    return materials_.empty() ? none : materials_.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        instanced_.push_back(false);
        return;
    }
    materials_[0] = std::move(material);
    // Without this reset, material() would hand out the shared asset for editing instead of
    // cloning it.
    instanced_[0] = false;
}

void MeshRenderer::SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials) {
    materials_ = materials;
    instanced_.assign(materials_.size(), false);
}

bool MeshRenderer::HasInstance(int index) const {
    return index >= 0 && index < materialCount() && instanced_[static_cast<size_t>(index)];
}

}  // namespace Engine
