/*
 * Looks up the AudioSystem through the current Runtime on each call and keeps no pointer, so a
 * missing Runtime and a Runtime without audio both end as null, and Trigger then answers false.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"

namespace Engine {

AudioSystem* Audio::Current() {
    return Runtime::HasCurrent() ? Runtime::Current().TryGetSubsystem<AudioSystem>() : nullptr;
}

bool Audio::Trigger(const std::string& name) {
    AudioSystem* audio = Current();
    return audio && audio->Trigger(name);
}

void Audio::SetEnabled(bool enabled) {
    if (AudioSystem* audio = Current()) audio->SetEnabled(enabled);
}

void Audio::Pause() {
    if (AudioSystem* audio = Current()) audio->SetPaused(true);
}

void Audio::Resume() {
    if (AudioSystem* audio = Current()) audio->SetPaused(false);
}

}  // namespace Engine
