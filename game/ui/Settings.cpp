#include "game/ui/Settings.h"

#include "engine/render/Texture.h"
#include "framework/events/Events.h"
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

void Settings::OnStartShowing() {
    UpdateHapticSprite();
    isFolded = true;
    if (visualHolder) visualHolder->SetRectHeight(visualFoldHeight);
    if (settingsButton) settingsButton->SetRotationZ(0.0f);
    if (hapticButton) hapticButton->SetScale(0.0f);
}

void Settings::UpdateHapticSprite() {
    if (hapticImage) hapticImage->SetSprite(VibrationManager::IsVibrationEnabled() ? hapticEnabled : hapticDisabled);
}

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
    if (hapticButton) {
        hapticButton->KillSequences(false);
        hapticButton->Sequence({Eased(hapticButton->Scale(0.0f, kFoldTime), Engine::Ease::InBack)});
    }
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
    if (hapticButton) {
        hapticButton->KillSequences(false);
        hapticButton->SetScale(0.0f);
        hapticButton->Sequence(
            {hapticButton->Delay(kFoldTime), Eased(hapticButton->Scale(1.0f, kFoldTime), Engine::Ease::OutBack)});
    }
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
    VibrationManager::ToogleVibration();
    UpdateHapticSprite();
}

void Settings::SetHapticEnabledPath(const std::string& path) {
    hapticEnabled = path.empty() ? nullptr : &Engine::Texture::Load(path);
}

void Settings::SetHapticDisabledPath(const std::string& path) {
    hapticDisabled = path.empty() ? nullptr : &Engine::Texture::Load(path);
}

}  // namespace Vandrel::UI
