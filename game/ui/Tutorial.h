#pragma once
// The tutorial overlay of the first level: at each of the first three stages a pulsing
// hint and an aim marker over the thing to shoot, first a part of an enemy, then what
// that plunger is to be pulled to. Each shot moves the script on; after a stage's second
// shot the hints go until the next stage. Whether it runs is TutorialManager's decision.
// A reset returns the script to idle, so shots on later levels never run steps against a
// hidden overlay. Owned by its object under the scene's canvas.
#include <string>

#include "engine/core/Ref.h"
#include "framework/core/Base.h"
#include "framework/ui/BaseText.h"
#include "framework/ui/CanvasElement.h"
#include "framework/utils/StateMachine.h"

namespace Engine {
class Transform;
}

namespace Vandrel {
class Enemy;
}

namespace Vandrel::UI {

class Tutorial : public Korvask::UI::CanvasElement {
public:
    std::string TypeName() const override { return "UI.Tutorial"; }

    /// One step of the script; one instance of each, owned by the overlay.
    class TutorialState {
    public:
        explicit TutorialState(Tutorial& host) : host(host) {}
        virtual ~TutorialState() = default;
        virtual void OnEnter() {}
        virtual void OnExit() {}
        virtual void OnPlungerShoot() {}

    protected:
        Tutorial& host;
    };

    /// Nothing on screen; shots change nothing.
    class TutorialStateIdle : public TutorialState {
    public:
        using TutorialState::TutorialState;
    };

    /// The pattern of stages 1 to 3: a first step on entering, a second after the first
    /// shot, idle after the second; leaving hides hint and marker.
    class TutorialStageState : public TutorialState {
    public:
        using TutorialState::TutorialState;
        void OnEnter() override;
        void OnExit() override;
        void OnPlungerShoot() override;

        /// Shots since the state was entered.
        int shootCount = 0;

    protected:
        virtual void FirstStep() = 0;
        virtual void SecondStep() = 0;
    };

    /// Stage 0: the first enemy's head, then the tutorial wall.
    class TutorialStateStage1 : public TutorialStageState {
    public:
        using TutorialStageState::TutorialStageState;

    protected:
        void FirstStep() override;
        void SecondStep() override;
    };

    /// Stage 1: the first enemy's body, then the tutorial barrel.
    class TutorialStateStage2 : public TutorialStageState {
    public:
        using TutorialStageState::TutorialStageState;

    protected:
        void FirstStep() override;
        void SecondStep() override;
    };

    /// Stage 2: the first enemy's leg, then the second enemy's body.
    class TutorialStateStage3 : public TutorialStageState {
    public:
        using TutorialStageState::TutorialStageState;

    protected:
        void FirstStep() override;
        void SecondStep() override;
    };

    /// Stage 3: shows nothing.
    class TutorialStateStage4 : public TutorialState {
    public:
        using TutorialState::TutorialState;
        void OnEnter() override {}
        void OnPlungerShoot() override {}
    };

    /// The aim marker (layout data).
    Engine::Ref<Korvask::Core::Base> shootUI;
    /// The hint text (layout data).
    Engine::Ref<Korvask::UI::BaseText> hint;
    /// Current step; empty until the first game start on a tutorial level.
    Korvask::Utils::StateMachine<TutorialState> stateMachine;
    TutorialStateIdle stateIdle{*this};
    TutorialStateStage1 stateStage1{*this};
    TutorialStateStage2 stateStage2{*this};
    TutorialStateStage3 stateStage3{*this};
    TutorialStateStage4 stateStage4{*this};

    Tutorial() = default;
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

    /// Reset hides (and returns the script to idle), GameStarted may show,
    /// PlayerReachedStage and PlungerShoot drive the script, PlayerWaitsForRevive idles it.
    void Subscribe() override;
    /// Every showing starts with neither hint nor marker.
    void OnStartShowing() override;

    // Handlers
    /// On a tutorial level: idle and shown.
    void ShowIfTutorial();
    /// On a tutorial level: stage 0..3 enter the matching step state.
    void OnPlayerReachedStage(int stage);
    /// Forwards the shot to the current state.
    void OnPlungerShoot();
    /// A reset leaves whatever stage was running: back to idle.
    void OnReset();
    /// The player was caught: back to idle, so nothing of the step shows with the failure screen.
    void OnPlayerWaitsForRevive();

    /// Old state's OnExit, switch, new state's OnEnter; nothing for the current state.
    void ChangeState(TutorialState* state);

    // Steps used by the states
    void ShowHint(const std::string& text);
    void SetHintText(const std::string& text);
    void HideHint();
    void ShowShootUI();
    void HideShootUI();
    /// Keeps the marker over `target` every frame until the marker is hidden.
    void ShootUITrackPosition(Engine::Transform* target);

    /// Enemy `index` of the live list of `stage`; OutOfRangeError when there is none.
    static Enemy& EnemyOnStage(int stage, int index);
};

}  // namespace Vandrel::UI
