#pragma once
// The fold-out settings panel of the start screen: a settings button that unfolds a strip
// holding the haptics switch and, beside it, the sound switch. Shows folded on every Reset and hides on GameStarted, so
// it is never open during play. Owned by its object under the scene's canvas.
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "framework/core/Base.h"
#include "framework/ui/CanvasElement.h"

namespace Engine {
class Texture;
}

namespace Vandrel::UI {

class Settings : public Korvask::UI::CanvasElement {
public:
    std::string TypeName() const override { return "UI.Settings"; }

    /// The strip whose height folds and unfolds (layout data).
    Engine::Ref<Korvask::Core::Base> visualHolder;
    /// The settings button, turned a quarter when unfolded (layout data).
    Engine::Ref<Korvask::Core::Base> settingsButton;
    /// The haptics switch, scaled in and out (layout data).
    Engine::Ref<Korvask::Core::Base> hapticButton;
    /// Strip height folded, canvas units (layout data).
    float visualFoldHeight = 0.0f;
    /// Strip height unfolded, canvas units (layout data).
    float visualUnfoldHeight = 0.0f;
    /// The switch's icon (layout data).
    Engine::Ref<Engine::Image> hapticImage;
    /// Icon while haptics are on (layout data).
    const Engine::Texture* hapticEnabled = nullptr;
    /// Icon while haptics are off (layout data).
    const Engine::Texture* hapticDisabled = nullptr;
    /// The sound switch, scaled in and out with the haptics switch (layout data).
    Engine::Ref<Korvask::Core::Base> soundButton;
    /// The sound switch's icon (layout data).
    Engine::Ref<Engine::Image> soundImage;
    /// Icon while sound is on (layout data).
    const Engine::Texture* soundEnabled = nullptr;
    /// Icon while sound is off (layout data).
    const Engine::Texture* soundDisabled = nullptr;
    /// Current fold state.
    bool isFolded = true;

    /// Reset shows, GameStarted hides.
    void Subscribe() override;
    /// Every show starts folded, without animation.
    void OnStartShowing() override;

    /// The settings button's click: unfold or fold, then a haptic tap.
    void OnSettingsClicked();
    /// The switch's click: flips haptics and the icon.
    void OnHapticClicked();
    /// The sound switch's click: flips sound and its icon.
    void OnSoundClicked();

    void Fold();
    void Unfold();
    /// The icon for the stored switch.
    void UpdateHapticSprite();
    /// The icon for the stored sound switch.
    void UpdateSoundSprite();

    /// Content form of the sprites: a texture path under the assets folder.
    void SetHapticEnabledPath(const std::string& path);
    void SetHapticDisabledPath(const std::string& path);
    void SetSoundEnabledPath(const std::string& path);
    void SetSoundDisabledPath(const std::string& path);
};

}  // namespace Vandrel::UI
