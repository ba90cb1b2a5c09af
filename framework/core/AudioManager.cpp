/*
 * Subscribes to catalogue events by name so that raising one triggers the sound of that name, and
 * ties pause and resume to the application's. Initialize does this once per context: it subscribes
 * the pause pair, then the names the sound table uses, and turns a name the catalogue lacks into a
 * content error.
 */
#include "framework/core/AudioManager.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Exceptions.h"
#include "framework/core/FrameworkContext.h"
#include "framework/events/Events.h"

namespace Korvask::Core {

namespace {

/// The owner of the table's subscriptions (one keyed callback per event name).
constexpr char kOwner = 0;

// The key combines one fixed owner with the event's address, so the same event yields the same key
// on every call. The callback keeps its own copy of the name and drops the event's arguments.
template <class... Args>
void Listen(Event<Args...>& event, const std::string& name) {
    event += Callback<Args...>::Keyed(&kOwner, reinterpret_cast<std::uintptr_t>(&event),
                                      [name](Args...) { Engine::Audio::Trigger(name); });
}

// Events differ in their argument types, so a plain lookup table of them will not do. The macro
// instead expands to one comparison per catalogue entry, and the first match subscribes and
// returns.
bool ListenByName(const std::string& name) {
#define KORVASK_LISTEN_BY_NAME(field, ...) \
    if (name == #field) {                  \
        Listen(Events::field, name);       \
        return true;                       \
    }
    KORVASK_EVENT_CATALOGUE(KORVASK_LISTEN_BY_NAME)
#undef KORVASK_LISTEN_BY_NAME
    return false;
}

}  // namespace

void AudioManager::Initialize() {
    auto& context = FrameworkContext::Current();
    // A run without sound (most tests) has nothing to pause or to hear.
    Engine::AudioSystem* audio = Engine::Audio::Current();
    // Without audio the flag stays unset, so a later call that finds an AudioSystem can still
    // subscribe.
    if (context.audioSubscribed || !audio) return;
    // Set before the table is checked: after a ContentError, another call returns early and does
    // not subscribe the pause pair twice.
    context.audioSubscribed = true;
    Events::ApplicationPaused += Bind(&AudioManager::OnApplicationPaused);
    Events::ApplicationResumed += Bind(&AudioManager::OnApplicationResumed);
    const Engine::SoundTable& table = audio->table();
    const std::vector<std::string> unknown = SubscribeEvents(table.EventNames());
    if (unknown.empty()) return;
    // Name the spot in the table, as every content error does.
    std::string where = "/events/" + unknown[0];
    // Only the first unknown name is reported. If it has no row of its own, it came from a music
    // list: third in stopOn gives the loop's pointer plus /stopOn/2.
    if (!table.events.count(unknown[0])) {
        for (const Engine::SoundTable::Music& loop : table.music) {
            for (const char* list : {"startOn", "stopOn"}) {
                const auto& names = std::string(list) == "startOn" ? loop.startOn : loop.stopOn;
                const auto it = std::find(names.begin(), names.end(), unknown[0]);
                if (it != names.end()) where = loop.pointer + "/" + list + "/" + std::to_string(it - names.begin());
            }
        }
    }
    throw Engine::ContentError(std::string(Engine::AudioSystem::kContentFolder) + "/SoundTable.json: " + where + ": '" +
                               unknown[0] +
                               "' is not an event of the catalogue (a moment without an event belongs "
                               "under 'moments')");
}

std::vector<std::string> AudioManager::SubscribeEvents(const std::vector<std::string>& names) {
    std::vector<std::string> unknown;
    for (const std::string& name : names) {
        // Known names are subscribed even when others in the list are not.
        if (!ListenByName(name)) unknown.push_back(name);
    }
    return unknown;
}

void AudioManager::OnApplicationPaused() { Engine::Audio::Pause(); }

void AudioManager::OnApplicationResumed() { Engine::Audio::Resume(); }

}  // namespace Korvask::Core
