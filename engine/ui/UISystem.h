#pragma once
// The user-interface facility of a runtime: lays out the canvases (at the start of
// every frame, and again when drawing), runs the
// immediate-mode OnGUI pass, answers which graphic is under a screen point, and turns
// everything visible into screen-space quads for the renderer. Owned by the Runtime
// (rt.AddSubsystem<UISystem>()); works the same without a window.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Subsystem.h"
#include "engine/render/UiQuad.h"
#include "engine/ui/GUI.h"

namespace Engine {

class Graphic;
class Renderer;

class UISystem : public Subsystem {
public:
    /// After the input queue, before pointer routing and the renderer.
    static constexpr FramePhase kPhase = FramePhase::Layout;
    bool RunsWhilePaused() const override { return true; }

    /// Lays every canvas out for the current Screen, so routing and this frame's code
    /// see UI objects where they are.
    void OnFrameStart() override;

    /// Fits every active canvas to the screen and lays out its objects.
    static void RefreshLayout(int screenWidth, int screenHeight);
    /// The topmost active hit-receiving graphic under a screen pixel, or nullptr.
    /// Uses the current layout (call RefreshLayout first to take a new screen size).
    static Graphic* Raycast(const glm::vec2& screenPoint);
    /// Every active hit-receiving graphic under the pixel, topmost first.
    static std::vector<Graphic*> RaycastAll(const glm::vec2& screenPoint);

    /// Lays out for a screen of the given size and returns the quads of every active
    /// canvas (ascending sortingOrder, hierarchy order inside), then this frame's labels.
    std::vector<UiQuad> BuildDrawList(int screenWidth, int screenHeight);
    /// The same into `out` (cleared first); the overlay keeps one list for every frame.
    void BuildDrawList(int screenWidth, int screenHeight, std::vector<UiQuad>& out);

    /// Makes `renderer` draw this UI as its overlay every frame. The renderer must not
    /// outlive this system (both belong to the same Runtime).
    void InstallOverlay(Renderer& renderer);

    /// Runs the scene's OnGUI pass, replacing the labels of the previous one.
    void OnRender() override;

    // Immediate-mode labels (see GUI)
    void AddLabel(GUILabel label) { labels_.push_back(std::move(label)); }
    const std::vector<GUILabel>& labels() const { return labels_; }

private:
    std::vector<GUILabel> labels_;
    std::vector<UiQuad> drawList_;
    /// drawList_ was built this frame, before the 3D view.
    bool drawListReady_ = false;
};

}  // namespace Engine
