#pragma once
// Registers the render components under their content names: MeshRenderer, Camera,
// Light, ParticleSystem, GradientBackdrop. The app calls it once at start-up.
namespace Engine {

void RegisterRenderContent();

}  // namespace Engine
