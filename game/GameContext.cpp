/*
 * Forwards the game layer's resets and queries to Engine::ProcessState, with which each
 * ContextStatic registers itself on construction.
 */
#include "game/GameContext.h"

#include "engine/core/ProcessState.h"
#include "game/ContextStatic.h"

namespace Vandrel {

using Engine::ProcessState;

// Both callbacks capture this, so a value must stay at its address for as long as it is
// registered.
ContextStaticBase::ContextStaticBase(std::string_view valueName)
    : name(valueName),
      registration_(valueName, ProcessState::Layer::Game, [this] { Reset(); }, [this] { return IsFresh(); }) {}

ContextStaticBase::~ContextStaticBase() = default;

void GameContext::Reset() { ProcessState::Reset(ProcessState::Layer::Game); }

std::vector<std::string_view> GameContext::Occupied() { return ProcessState::NotAtStart(ProcessState::Layer::Game); }

std::vector<std::string_view> GameContext::Registered() { return ProcessState::Registered(ProcessState::Layer::Game); }

}  // namespace Vandrel
