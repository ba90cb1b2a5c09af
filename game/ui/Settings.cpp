/*
 * Runs a fold-out panel from one flag, isFolded: a click picks Fold or Unfold by it, and each
 * flips the flag at once, then tweens strip height, button rotation and switch scale towards the
 * new pose. The on/off state of haptics and sound is kept in their managers. This class toggles it
 * there and reads it back to choose a sprite, so the icons are refreshed on each show as well as
 * after each click.
 */
#include "game/ui/Settings.h"

#include "engine/render/Texture.h"
#include "framework/events/Events.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "game/ui/UiTweens.h"

namespace Vandrel::UI {

using Korvask::Bind;
using Korvask::Events;

namespace {
constexpr float kFoldTime = 0.15f;
}

void Settings::Subscribe() {
    Listen(Events::Reset, Bind(this, &CanvasElement::Show));
    Listen(Events::GameStarted, Bind(this, &CanvasElement::Hide));
}

// Poses everything with direct setters instead of calling Fold(), which would animate. The flag
// has to agree with this pose, or the first click would run the wrong way.
void Settings::OnStartShowing() {
    UpdateHapticSprite();
    UpdateSoundSprite();
    isFolded = true;
    if (visualHolder) visualHolder->SetRectHeight(visualFoldHeight);
    if (settingsButton) settingsButton->SetRotationZ(0.0f);
    if (hapticButton) hapticButton->SetScale(0.0f);
    if (soundButton) soundButton->SetScale(0.0f);
}

void Settings::UpdateHapticSprite() {
    if (hapticImage) hapticImage->SetSprite(VibrationManager::IsVibrationEnabled() ? hapticEnabled : hapticDisabled);
}

void Settings::UpdateSoundSprite() {
    if (soundImage) soundImage->SetSprite(SoundManager::IsSoundEnabled() ? soundEnabled : soundDisabled);
}

namespace {

/// The switches shrink away together when the strip folds...
void FoldSwitch(Korvask::Core::Base& button) {
    // Running sequences are dropped first so that a quick second click doesn't leave two tweens
    // driving the same scale.
    button.KillSequences(false);
    button.Sequence({Eased(button.Scale(0.0f, kFoldTime), Engine::Ease::InBack)});
}

/// ...and pop out once it has opened.
void UnfoldSwitch(Korvask::Core::Base& button) {
    button.KillSequences(false);
    // A fold may have been cut short part-way, so the scale is put back to zero before the wait.
    // The delay equals the strip's opening time: the pop starts at 0.15 s and ends at 0.30 s.
    button.SetScale(0.0f);
    button.Sequence({button.Delay(kFoldTime), Eased(button.Scale(1.0f, kFoldTime), Engine::Ease::OutBack)});
}

}  // namespace

void Settings::Fold() {
    isFolded = true;
    if (visualHolder) {
        visualHolder->KillSequences(false);
        visualHolder->Sequence({Eased(visualHolder->DoRectHeight(visualFoldHeight, kFoldTime), Engine::Ease::InSine)});
    }
    if (settingsButton) {
        settingsButton->KillSequences(false);
        settingsButton->Sequence({Eased(settingsButton->RotateZ(0.0f, kFoldTime), Engine::Ease::InSine)});
    }
    if (hapticButton) FoldSwitch(*hapticButton);
    if (soundButton) FoldSwitch(*soundButton);
}

void Settings::Unfold() {
    isFolded = false;
    if (visualHolder) {
        visualHolder->KillSequences(false);
        visualHolder->Sequence(
            {Eased(visualHolder->DoRectHeight(visualUnfoldHeight, kFoldTime), Engine::Ease::InSine)});
    }
    if (settingsButton) {
        settingsButton->KillSequences(false);
        settingsButton->Sequence({Eased(settingsButton->RotateZ(90.0f, kFoldTime), Engine::Ease::InSine)});
    }
    if (hapticButton) UnfoldSwitch(*hapticButton);
    if (soundButton) UnfoldSwitch(*soundButton);
    Events::RequestRigidVibration.Call();
}

void Settings::OnSettingsClicked() {
    if (isFolded) {
        Unfold();
    } else {
        Fold();
    }
    Events::RequestRigidVibration.Call();
}

void Settings::OnHapticClicked() {
    // Toggle before refreshing: the sprite is chosen from the manager's state, so the reverse
    // order would show the old icon.
    VibrationManager::ToogleVibration();
    UpdateHapticSprite();
}

void Settings::OnSoundClicked() {
    SoundManager::ToggleSound();
    UpdateSoundSprite();
}

// An empty path clears the sprite. Otherwise only the address of the loaded texture is kept, so
// the texture must outlive this panel. The visible icon changes at the next show or toggle, not
// here.
void Settings::SetHapticEnabledPath(const std::string& path) {
    hapticEnabled = path.empty() ? nullptr : &Engine::Texture::Load(path);
}

void Settings::SetHapticDisabledPath(const std::string& path) {
    hapticDisabled = path.empty() ? nullptr : &Engine::Texture::Load(path);
}

void Settings::SetSoundEnabledPath(const std::string& path) {
    soundEnabled = path.empty() ? nullptr : &Engine::Texture::Load(path);
}

void Settings::SetSoundDisabledPath(const std::string& path) {
    soundDisabled = path.empty() ? nullptr : &Engine::Texture::Load(path);
}

}  // namespace Vandrel::UI
