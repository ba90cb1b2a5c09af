/*
 * Plays levels as a small state machine: event handlers record what the game did, and OnFrameStart
 * acts on it once a frame. A level goes through Offered, Playing and Result, then back to Offered
 * when the next reset is seen, until the phase is Done. While playing, Fight plans a pair of
 * targets, aims again before each shot and taps the screen; Finish closes the level and writes its
 * line. Phases and pauses run on unscaled time, while level length and the stuck check use game
 * time.
 */
#include "game/autoplay/AutoplayBot.h"

#include <algorithm>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UILayout.h"
#include "framework/events/Events.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/camera/MainCamera.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyBallPart.h"
#include "game/flow/BossLevel.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSettings.h"
#include "game/flow/GenerationManager.h"
#include "game/flow/LevelsManager.h"
#include "game/player/BarrelPlungerInteractable.h"
#include "game/player/Player.h"
#include "game/player/PlungerGun.h"
#include "game/player/WallPlungerInteractable.h"

namespace Vandrel {

using Korvask::Events;

namespace {

// Pacing, in seconds of real (unscaled) time.
constexpr float kSplashWait = 4.0f;       // a level should be built this long after a request
constexpr float kButtonWait = 1.0f;       // how long to look for a screen's button
constexpr float kLookAgain = 0.25f;       // between attempts to find something to shoot
constexpr float kBetweenShots = 0.2f;     // the second plunger of a pair follows the first
constexpr float kAfterPull = 0.3f;        // margin after a pair's pull before the next pair
constexpr float kResultPause = 1.5f;      // before pressing next or replay (they appear late)
constexpr float kButtonGiveUp = 8.0f;     // no button to press: raise what it would raise
constexpr float kButtonRepeat = 0.5f;     // between presses of a button that did not take yet
constexpr float kReach = 28.0f;           // targets farther from the player are left alone

// Unscaled time keeps the bot's waits running when game time is slowed or stopped.
float Now() { return Engine::Time::unscaledTime(); }

// Keeps two decimals: 12.3456 becomes 1234.56, then 1235, then 12.35. Infinity passes through
// unchanged, and nlohmann writes it as null.
double Rounded(float seconds) { return std::round(static_cast<double>(seconds) * 100.0) / 100.0; }

Engine::InputSystem* Input() { return Engine::Runtime::Current().TryGetSubsystem<Engine::InputSystem>(); }

// On a 540 x 960 screen this accepts x between 21.6 and 518.4 and y between 57.6 and 825.6. A z of
// zero or less is rejected because such a point is not in front of the camera.
bool OnScreen(const glm::vec3& screen) {
    const float w = static_cast<float>(Engine::Screen::width());
    const float h = static_cast<float>(Engine::Screen::height());
    // Keep clear of the edges, where the interface draws its counters and buttons.
    return screen.z > 0.0f && screen.x > w * 0.04f && screen.x < w * 0.96f && screen.y > h * 0.06f &&
           screen.y < h * 0.86f;
}

}  // namespace

AutoplayBot::AutoplayBot(int levels, std::ostream& report) : levels_(levels), report_(report) {
    subscriptions.Add(Events::PostPostReset, this, &AutoplayBot::OnPostPostReset);
    subscriptions.Add(Events::GameStarted, this, &AutoplayBot::OnGameStarted);
    subscriptions.Add(Events::PlungerShoot, this, &AutoplayBot::OnPlungerShoot);
    subscriptions.Add(Events::EnemyKilled, this, &AutoplayBot::OnEnemyKilled);
    subscriptions.Add(Events::GamePostSucceed, this, &AutoplayBot::OnGamePostSucceed);
    subscriptions.Add(Events::PlayerWaitsForRevive, this, &AutoplayBot::OnPlayerWaitsForRevive);
}

AutoplayBot::~AutoplayBot() = default;

// Events

void AutoplayBot::OnPostPostReset() {
    // Stays set through play until Finish clears it, so in the Result phase it can only mean a
    // newer reset.
    resetSeen_ = true;
    started_ = false;
    shots_ = 0;
    level_ = LevelsManager::GetLevel();
    margins_ = LevelMargin::Measure();  // before anyone moves
    bossStage_ = BossLevel::BossStage();
    pair_.clear();
    // The cached gun may belong to the level before, so Gun() has to search again.
    gun_ = nullptr;
}

void AutoplayBot::OnGameStarted() {
    started_ = true;
    // Both clocks start together, so a level without a single kill is timed as stuck from its
    // start.
    startedAt_ = lastProgressAt_ = Engine::Time::time();
    if (phase_ != Phase::Done) {
        phase_ = Phase::Playing;
        phaseSince_ = Now();
    }
}

void AutoplayBot::OnPlungerShoot() { ++shots_; }

void AutoplayBot::OnEnemyKilled(Enemy*, int) { lastProgressAt_ = Engine::Time::time(); }

void AutoplayBot::OnGamePostSucceed() { Finish("won"); }

void AutoplayBot::OnPlayerWaitsForRevive() { Finish("lost"); }

void AutoplayBot::Finish(const std::string& result) {
    // The first result counts. Finish leaves the Playing phase, so a later win or loss event for
    // the same level is ignored and no second line is written.
    if (phase_ != Phase::Playing) return;
    // The values must follow the member order of LevelResult. The 0 is the enemy count, which the
    // loop below sums over the stages.
    LevelResult r{level_, result, shots_, Engine::Time::time() - startedAt_, margins_, LevelMargin::Tightest(margins_), 0,
                  bossStage_};
    nlohmann::ordered_json stageMargins = nlohmann::ordered_json::array();
    for (const StageMargin& m : r.stages) {
        r.enemies += m.enemies;
        // A stage without enemies leaves all the time there is: null.
        stageMargins.push_back(m.enemies > 0 ? nlohmann::ordered_json(Rounded(m.seconds)) : nlohmann::ordered_json());
    }
    results_.push_back(r);
    nlohmann::ordered_json line{{"level", r.level},         {"result", r.result},
                                {"shots", r.shots},         {"seconds", Rounded(r.seconds)},
                                {"margin", Rounded(r.margin)}, {"enemies", r.enemies},
                                {"stageMargins", stageMargins}};
    if (r.bossStage >= 0) line["bossStage"] = r.bossStage;
    report_ << line.dump() << std::endl;
    spdlog::info("Autoplay: level {} {} after {} shots in {:.1f} s", r.level, r.result, r.shots, r.seconds);
    pair_.clear();
    resetSeen_ = false;
    phase_ = Phase::Result;
    phaseSince_ = Now();
    // Checked after the result is stored: with three levels asked for, the third one makes this
    // true. With 0 it stays false and play goes on.
    if (finished()) {
        // Set before quitting, so frames that still run press nothing more.
        phase_ = Phase::Done;
        Engine::Application::Quit(0, "autoplay played every level it was given");
    }
}

// Frame

void AutoplayBot::OnFrameStart() {
    // A tap takes two frames: pressed in one, released at the start of the next. Returning here
    // keeps a new tap out of the release frame.
    if (releasePending_) {
        if (Engine::InputSystem* input = Input()) input->InjectRelease();
        releasePending_ = false;
        return;
    }
    // An advertisement covers the game until it is closed, as a person would.
    if (phase_ != Phase::Done && Now() - lastButtonTap_ > kButtonRepeat && TapButton("AdCloseButton")) {
        // All the button presses share this clock, so closing an ad at 12.0 s also holds back the
        // play or next button for half a second. Its initial value of -10 lets the first press
        // through at once.
        lastButtonTap_ = Now();
        return;
    }
    // So does the day's reward on the start screen: take it.
    if (phase_ == Phase::Offered && Now() - lastButtonTap_ > kButtonRepeat && TapButton("DailyClaimButton")) {
        lastButtonTap_ = Now();
        return;
    }
    switch (phase_) {
        case Phase::WaitingForLevel:
            if (resetSeen_) {
                phase_ = Phase::Offered;
                phaseSince_ = Now();
            } else if (Now() - phaseSince_ > kSplashWait) {
                // No splash answered the request: stand in for it, as its fade-in would.
                Events::RequestForceReset.Call();
                // Restarting the wait repeats the request about every four seconds until a reset
                // is seen.
                phaseSince_ = Now();
            }
            break;
        case Phase::Offered: Offer(); break;
        case Phase::Playing: Fight(); break;
        case Phase::Result: AfterResult(); break;
        case Phase::Done: break;
    }
}

void AutoplayBot::Offer() {
    // Catches a game that is already running when the offer is looked at; otherwise OnGameStarted
    // makes this change.
    if (GameManager::IsGameStarted()) {
        phase_ = Phase::Playing;
        return;
    }
    const float waited = Now() - phaseSince_;
    if (waited < 0.3f) return;  // let the start screen settle
    if (Now() - lastButtonTap_ < 0.5f) return;
    // A tap does not change the phase. Only a started game moves it on, so a press that did not
    // take is repeated after half a second.
    if (TapButton("PlayButton")) {
        lastButtonTap_ = Now();
        return;
    }
    // No start screen to press: raise what its play button raises.
    if (waited > kButtonWait) Events::PlayButtonPressed.Call();
}

void AutoplayBot::AfterResult() {
    if (resetSeen_) {  // the button took: the next (or the same) level is built
        phase_ = Phase::Offered;
        phaseSince_ = Now();
        return;
    }
    const float waited = Now() - phaseSince_;
    if (waited < kResultPause) return;
    // A stuck level is replayed like a lost one.
    const std::string button = results_.empty() || results_.back().result == "won" ? "NextButton" : "ReplayButton";
    // Time since the result decides: nothing before 1.5 s, button presses up to 8 s, the events
    // after that. If no reset is seen within 4 s more, WaitingForLevel forces one.
    if (waited < kButtonGiveUp) {
        if (Now() - lastButtonTap_ > kButtonRepeat && TapButton(button)) lastButtonTap_ = Now();
        return;
    }
    // No screen to press: raise what its button raises, and wait for the level.
    Events::ResetAvailable.Call();
    Events::RequestReset.Call();
    phase_ = Phase::WaitingForLevel;
    phaseSince_ = Now();
}

void AutoplayBot::Fight() {
    Player* player = Player::GetPlayer();
    const float now = Now();
    // The level is decided, so shooting stops here; the result itself is recorded by the event
    // handlers.
    if (GameManager::IsGameSucceed() || GameManager::IsGameLosed()) return;
    // Comes before the movement check, so a player who never stops moving is caught too. The clock
    // restarts at each kill, not at each shot.
    if (Engine::Time::time() - lastProgressAt_ > stuckSeconds) {
        Finish("stuck");
        return;
    }
    // The pair was chosen from where the player stood, so it is dropped once the player moves on.
    if (!player || player->IsMoving()) {
        pair_.clear();
        return;
    }
    PlungerGun* gun = Gun();
    if (!gun || now < busyUntil_) return;
    // Clearing pair_ is enough to force a new plan, since any nextShot_ is at least its size of
    // zero.
    if (nextShot_ >= pair_.size()) {
        pair_.clear();
        if (!PlanPair()) {
            busyUntil_ = now + kLookAgain;
            return;
        }
        nextShot_ = 0;
        nextShotAt_ = now;
    }
    if (now < nextShotAt_ || !gun->CanShoot()) return;

    // Targets move: aim again at what was chosen, where it is now.
    Engine::GameObject* target = pair_[nextShot_].target.Get();
    Aim fresh;
    // An enemy may be hit on any attached part, while a wall or barrel must be hit itself. A
    // target destroyed since planning gives null and leaves ok false.
    Enemy* enemy = target ? target->GetComponent<Enemy>() : nullptr;
    bool ok = false;
    if (enemy) {
        ok = !enemy->IsKilled() && AimAtEnemy(*enemy, nextShot_ == 0, fresh);
    } else if (target) {
        ok = AimAt(target->transform().position(), target, fresh);
    }
    if (!ok) {
        pair_.clear();
        ++plan_;
        return;
    }
    Tap(fresh.screen);
    ++nextShot_;
    nextShotAt_ = now + kBetweenShots;
    // The pair is out: both rope phases and a margin must pass before the next one is planned.
    // plan_ moves on here as well as after a failed aim, so successive pairs try their partners in
    // a rotated order.
    if (nextShot_ >= pair_.size()) {
        const auto& s = Korvask::Scriptable::ScriptableManager::GetScriptableObject<GameSettings>();
        busyUntil_ = now + s.plungerRopePrePullTime + s.plungerRopePullTime + kAfterPull;
        ++plan_;
    }
}

// Aiming

PlungerGun* AutoplayBot::Gun() {
    if (PlungerGun* cached = gun_.Get()) return cached;
    for (Engine::GameObject* root : Engine::Runtime::Current().scene().roots()) {
        if (PlungerGun* found = root->GetComponentInChildren<PlungerGun>()) {
            gun_ = found;
            return found;
        }
    }
    return nullptr;
}

// Projects the point to the screen, then casts the ray through that screen point, so a target
// hidden behind something else is noticed. With expect set, the hit must be that object; with
// null, any hit is accepted and the caller judges it. out is written only on success.
bool AutoplayBot::AimAt(const glm::vec3& world, Engine::GameObject* expect, Aim& out) const {
    Engine::Camera* camera = MainCamera::Camera();
    if (!camera) return false;
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    if (!OnScreen(screen)) return false;
    const auto& s = Korvask::Scriptable::ScriptableManager::GetScriptableObject<GameSettings>();
    const Engine::Ray ray = camera->ScreenPointToRay(screen);
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(ray.origin, ray.direction, hit, 1000.0f, s.shootLayerMask)) return false;
    if (expect && hit.gameObject != expect) return false;
    out.target = hit.gameObject;
    out.screen = glm::vec2(screen);
    return true;
}

bool AutoplayBot::AimAtEnemy(Enemy& enemy, bool headFirst, Aim& out) const {
    std::vector<EnemyBallPart*> order;
    if (headFirst) {
        order = {enemy.head.Get(), enemy.body.Get()};
    } else {
        order = {enemy.body.Get(), enemy.head.Get()};
    }
    for (const auto& part : enemy.parts) order.push_back(part.Get());
    for (EnemyBallPart* part : order) {
        if (!part || part->IsDetached()) continue;
        Aim aim;
        if (!AimAt(part->transform().position(), nullptr, aim)) continue;
        Engine::GameObject* hitObject = aim.target.Get();
        EnemyBallPart* hitPart = hitObject ? hitObject->GetComponent<EnemyBallPart>() : nullptr;
        // Any attached part of the same enemy will do; the ray may meet a nearer one.
        if (!hitPart || hitPart->GetEnemy() != &enemy || hitPart->IsDetached()) continue;
        // The root is stored rather than the part, so Fight can aim at another part if this one
        // comes off before the shot.
        out.target = &enemy.gameObject();
        out.screen = aim.screen;
        return true;
    }
    return false;
}

// Takes the nearest enemy it can aim at, then the first partner it can aim at too; if none fits,
// it tries the next enemy. The player must exist, which Fight checks before calling. On false,
// Fight looks again after a quarter of a second.
bool AutoplayBot::PlanPair() {
    Player* player = Player::GetPlayer();
    const int stage = player->GetStageIndex();
    if (stage < 0 || !EnemiesManager::HasStage(stage)) return false;
    const glm::vec3 from = player->transform().position();
    std::vector<Enemy*> enemies;
    for (Enemy* e : EnemiesManager::GetEnemiesOnStage(stage)) {
        if (e && !e->IsKilled() && glm::distance(e->transform().position(), from) < kReach) enemies.push_back(e);
    }
    if (enemies.empty()) return false;
    std::sort(enemies.begin(), enemies.end(), [&](Enemy* a, Enemy* b) {
        return glm::distance(a->transform().position(), from) < glm::distance(b->transform().position(), from);
    });
    const float farthest = glm::distance(enemies.back()->transform().position(), from);

    Engine::GameObject* level = GenerationManager::GetLevelGameObject();
    std::vector<Engine::GameObject*> barrels, walls;
    if (level) {
        for (BarrelPlungerInteractable* b : level->GetComponentsInChildren<BarrelPlungerInteractable>())
            barrels.push_back(&b->gameObject());
        for (WallPlungerInteractable* w : level->GetComponentsInChildren<WallPlungerInteractable>()) {
            // Walls proper: not the stage floors, nor the tutorial's aim markers.
            if (w->name() == "Wall") walls.push_back(&w->gameObject());
        }
    }
    // Sorts the list in place. Barrels are ranked by distance to the enemy, so their order must be
    // renewed for each target.
    auto nearest = [&](std::vector<Engine::GameObject*>& list, const glm::vec3& to) {
        std::sort(list.begin(), list.end(), [&](Engine::GameObject* a, Engine::GameObject* b) {
            return glm::distance(a->transform().position(), to) < glm::distance(b->transform().position(), to);
        });
    };

    for (Enemy* target : enemies) {
        Aim first;
        if (!AimAtEnemy(*target, true, first)) continue;
        const glm::vec3 at = target->transform().position();
        nearest(barrels, at);
        nearest(walls, from);
        // Partners in order of preference; a plan that keeps failing rotates the order.
        std::vector<std::function<bool(Aim&)>> partners{
            [&](Aim& out) {
                for (Engine::GameObject* b : barrels) {
                    // The list is sorted by distance to the enemy, so the first barrel beyond 16
                    // ends the search. The next test measures from the player, an order the list
                    // does not have, so it can only skip: with the farthest enemy at 20, a barrel
                    // at 23 is passed over and one at 21 is kept.
                    if (glm::distance(b->transform().position(), at) > 16.0f) break;
                    // A barrel beyond the stage's enemies belongs to a later stage.
                    if (glm::distance(b->transform().position(), from) > farthest + 2.0f) continue;
                    if (AimAt(b->transform().position(), b, out)) return true;
                }
                return false;
            },
            [&](Aim& out) {
                for (Engine::GameObject* w : walls) {
                    if (glm::distance(w->transform().position(), from) > kReach) break;
                    if (AimAt(w->transform().position(), w, out)) return true;
                }
                return false;
            },
            [&](Aim& out) {
                for (Enemy* other : enemies) {
                    if (other != target && AimAtEnemy(*other, true, out)) return true;
                }
                return false;
            },
            [&](Aim& out) { return AimAtEnemy(*target, false, out); },
        };
        const size_t n = partners.size();
        for (size_t k = 0; k < n; ++k) {
            Aim second;
            // The remainder wraps the rotation around the four partner kinds. With plan_ at 5 the
            // order is walls, another enemy, the same enemy body first, then barrels.
            if (!partners[(k + static_cast<size_t>(plan_)) % n](second)) continue;
            pair_ = {first, second};
            return true;
        }
    }
    return false;
}

void AutoplayBot::Tap(const glm::vec2& screen) {
    Engine::InputSystem* input = Input();
    // With the pointer already held the tap is dropped, and releasePending_ stays unset so that no
    // release is sent for a press that was not made.
    if (!input || input->queuedHeld()) return;
    input->InjectPress(screen);
    releasePending_ = true;
}

bool AutoplayBot::TapButton(const std::string& name) {
    for (Engine::GameObject* go : Engine::Runtime::Current().scene().FindAll(name, false)) {
        Engine::RectTransform* rect = go->rectTransform();
        // An object without a rect or a root canvas has no place on the screen to tap, so the
        // search goes on to the next one of that name.
        if (!rect || !Engine::UILayout::RootCanvasOf(*rect)) continue;
        Tap(Engine::UILayout::ScreenCenter(*rect));
        return true;
    }
    return false;
}

}  // namespace Vandrel
