/*
 * Covers level changes by fading one background element, with the reset request placed where the
 * cover is opaque. Both handlers show the element first and hide it from the sequence's last
 * callback.
 */
#include "game/ui/Splash.h"

#include "framework/events/Events.h"
#include "game/ui/UiTweens.h"

namespace Vandrel::UI {

using Korvask::Bind;
using Korvask::Events;

void Splash::Subscribe() {
    Listen(Events::SceneLoaded, Bind(this, &Splash::OnSceneLoaded));
    Listen(Events::RequestSplash, Bind(this, &Splash::OnRequestSplash));
}

void Splash::OnSceneLoaded() {
    Show();
    background->SetFade(1.0f);
    Events::RequestForceReset.Call();
    background->Sequence(
        {Eased(background->Fade(0.0f, fadeOutTime), Engine::Ease::InSine), background->OnFinish([this] { Hide(); })});
}

void Splash::OnRequestSplash() {
    Show();
    background->SetFade(0.0f);
    // Steps run in order, so the reset is raised only after alpha reaches 1 and before the
    // fade-out begins.
    background->Sequence({Eased(background->Fade(1.0f, fadeInTime), Engine::Ease::InSine),
                          background->OnFinish([] { Events::RequestForceReset.Call(); }),
                          Eased(background->Fade(0.0f, fadeOutTime), Engine::Ease::InSine),
                          background->OnFinish([this] { Hide(); })});
}

}  // namespace Vandrel::UI
