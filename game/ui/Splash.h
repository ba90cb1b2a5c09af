#pragma once
// The cover over every level change. At scene load it shows fully opaque, asks for the
// first level at once and fades out; on RequestSplash it fades in, asks for the reset
// while the screen is covered, then fades out. It hides itself at the end of the fade-out.
// Its cover takes pointer presses, so nothing beneath reacts while it is up. Owned by its
// object under the scene's canvas.
#include <string>

#include "engine/core/Ref.h"
#include "framework/core/Base.h"
#include "framework/ui/CanvasElement.h"

namespace Vandrel::UI {

class Splash : public Korvask::UI::CanvasElement {
public:
    std::string TypeName() const override { return "UI.Splash"; }

    /// Full-screen cover whose alpha is animated (layout data).
    Engine::Ref<Korvask::Core::Base> background;
    /// Seconds of the cover's fade-in (layout data).
    float fadeInTime = 0.0f;
    /// Seconds of the cover's fade-out (layout data).
    float fadeOutTime = 0.0f;

    /// SceneLoaded and RequestSplash.
    void Subscribe() override;

    /// Covers at once, raises RequestForceReset, fades out, hides.
    void OnSceneLoaded();
    /// Fades in, raises RequestForceReset, fades out, hides.
    void OnRequestSplash();
};

}  // namespace Vandrel::UI
