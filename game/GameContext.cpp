#include "game/GameContext.h"

#include <algorithm>

#include "game/ContextStatic.h"

namespace Vandrel {

namespace {
// Built on first use: the statics that register are constructed during static
// initialisation, in whatever order their translation units come.
std::vector<ContextStaticBase*>& Values() {
    static std::vector<ContextStaticBase*> values;
    return values;
}
}  // namespace

ContextStaticBase::ContextStaticBase(std::string_view valueName) : name(valueName) { GameContext::Add(*this); }

ContextStaticBase::~ContextStaticBase() { GameContext::Remove(*this); }

void GameContext::Add(ContextStaticBase& value) { Values().push_back(&value); }

void GameContext::Remove(ContextStaticBase& value) { std::erase(Values(), &value); }

void GameContext::Reset() {
    for (ContextStaticBase* value : Values()) value->Reset();
}

std::vector<std::string_view> GameContext::Occupied() {
    std::vector<std::string_view> names;
    for (const ContextStaticBase* value : Values())
        if (!value->IsFresh()) names.push_back(value->name);
    return names;
}

std::vector<std::string_view> GameContext::Registered() {
    std::vector<std::string_view> names;
    for (const ContextStaticBase* value : Values()) names.push_back(value->name);
    return names;
}

}  // namespace Vandrel
