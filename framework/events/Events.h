#pragma once
// The global catalogue of named events: every notification that crosses a component
// boundary goes through one of these static fields. The catalogue owns the events; they
// exist (constant-initialised) before any code runs and live for the whole run.
//
// Each field is written once in KORVASK_EVENT_CATALOGUE below, which gives the field, its
// payload types, its name (the field's name) and its place in `All()`.
#include <array>
#include <cstddef>
#include <string_view>

#include <glm/glm.hpp>

#include "framework/events/Event.h"
#include "framework/events/IEvent.h"

namespace Vandrel {
class Coin;
class Enemy;
}  // namespace Vandrel

namespace Engine {
class Transform;
}

// X(field, payload types...): in declaration order.
#define KORVASK_EVENT_CATALOGUE(X)                          \
    X(ApplicationPaused)                                    \
    X(ApplicationResumed)                                   \
    X(SceneLoaded)                                          \
    X(CoinPickUp, Vandrel::Coin*)                           \
    X(CoinsCountChanged)                                    \
    X(MultiplyCoinsCountOnLevel, int)                       \
    X(EnemySpawned, Vandrel::Enemy*, int)                   \
    X(EnemyKilled, Vandrel::Enemy*, int)                    \
    X(UpdateFinishPosition, Engine::Transform*)             \
    X(ResetAvailable)                                       \
    X(RequestSplash)                                        \
    X(RequestReset)                                         \
    X(RequestForceReset)                                    \
    X(PlayButtonPressed)                                    \
    X(RequestLevelIncrease)                                 \
    X(PreReset)                                             \
    X(Reset)                                                \
    X(PostReset)                                            \
    X(PostPostReset)                                        \
    X(GameStarted)                                          \
    X(GameSucceed)                                          \
    X(GamePostSucceed)                                      \
    X(GameLosed)                                            \
    X(GamePostLosed)                                        \
    X(PointerDown)                                          \
    X(PointerUp)                                            \
    X(PointerStay)                                          \
    X(PointerClick, glm::vec2)                              \
    X(PointerSlideDown)                                     \
    X(PlayerStartMoveToAnotherStage)                        \
    X(PlayerReachedStage, int)                              \
    X(PlayerReachedFinish)                                  \
    X(PlayerKilled)                                         \
    X(PlayerWaitsForRevive)                                 \
    X(PlungerShoot)                                         \
    X(PlungerSuckedToEnemy, Vandrel::Enemy*)                \
    X(PreReviveAccepted)                                    \
    X(PostReviveAccepted)                                   \
    X(ReviveDeclined)                                       \
    X(ScoreCountChanged)                                    \
    X(StageCleared, int)                                    \
    X(RequestRigidVibration)                                \
    X(RequestContiniousRigidVibration)                      \
    X(RequestSuccessVibro)

namespace Korvask {

class Events {
public:
    Events() = delete;

// Standard libraries without a constexpr std::vector (older libc++) cannot promise the
// constant initialisation; they still give it in practice, as the vector starts empty.
#if defined(__cpp_lib_constexpr_vector)
#define KORVASK_EVENT_CONSTINIT constinit
#else
#define KORVASK_EVENT_CONSTINIT
#endif
#define KORVASK_DECLARE_EVENT(field, ...) static inline KORVASK_EVENT_CONSTINIT Event<__VA_ARGS__> field{#field};
    KORVASK_EVENT_CATALOGUE(KORVASK_DECLARE_EVENT)
#undef KORVASK_DECLARE_EVENT
#undef KORVASK_EVENT_CONSTINIT

    /// Number of events in the catalogue.
    static constexpr std::size_t kCount = 44;

    /// Every event in declaration order.
    static const std::array<IEvent*, kCount>& All();
    /// The event with this name, or nullptr.
    static IEvent* Find(std::string_view name);

    /// Removes every handler of every event, so a test starts from a clean catalogue.
    static void ResetAllSubscribers();

    /// Installs an observer called at the start of every raise of any event, in
    /// installation order, with the payload as a JSON array (see EventArgFormatter).
    /// Returns an id for RemoveRaiseObserver. With no observer a raise pays one branch.
    static int AddRaiseObserver(IEvent::RaiseObserver observer);
    /// Removes an observer; unknown ids are ignored.
    static void RemoveRaiseObserver(int id);
};

}  // namespace Korvask
