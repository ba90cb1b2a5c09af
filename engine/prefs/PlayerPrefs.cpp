#include "engine/prefs/PlayerPrefs.h"

#include <memory>
#include <optional>

#include "engine/core/ProcessState.h"
#include "engine/platform/PersistentFiles.h"

namespace Engine {

namespace {
std::unique_ptr<PrefsStore>& Slot() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}

// A fresh process has no store open; the first read or write opens one in memory.
const ProcessState::Registration registration{"PlayerPrefs", ProcessState::Layer::Engine, [] { PlayerPrefs::Close(); },
                                              [] { return !Slot(); }};

// The file's path when the current store has one (an in-memory store has no notes).
const std::filesystem::path* FilePath() {
    const std::unique_ptr<PrefsStore>& store = Slot();
    return store && !store->GetPath().empty() ? &store->GetPath() : nullptr;
}

void NoteValue(const std::string& key, std::optional<int> value) {
    if (const std::filesystem::path* file = FilePath()) PersistentFiles::NoteValue(*file, key, value);
    PersistentFiles::Changed();
}
}  // namespace

void PlayerPrefs::Open(const std::filesystem::path& dataDir) {
    Slot().reset();  // one connection at a time, even when reopening the same file
    const std::filesystem::path file = dataDir / FileName;
    Slot() = std::make_unique<PrefsStore>(file);
    // Values set in a browser tab that was closed before its push to storage landed.
    const PersistentFiles::Notes notes = PersistentFiles::NotesOf(file);
    PrefsStore& store = *Slot();
    bool replayed = false;
    if (notes.cleared) {
        store.DeleteAll();
        replayed = true;
    }
    for (const auto& [key, value] : notes.values) {
        if (value && (!store.HasKey(key) || store.GetInt(key) != *value)) {
            store.SetInt(key, *value);
            replayed = true;
        } else if (!value && store.HasKey(key)) {
            store.DeleteKey(key);
            replayed = true;
        }
    }
    if (replayed) PersistentFiles::Changed();
}

void PlayerPrefs::Close() { Slot().reset(); }

PrefsStore& PlayerPrefs::Current() {
    // Created on demand without a path, so Save returns early and its values are lost when Open or
    // Close drops it.
    if (!Slot()) Slot() = std::make_unique<PrefsStore>();
    return *Slot();
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Current().GetInt(key, defaultValue); }

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Current().SetInt(key, value);
    NoteValue(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) { return Current().HasKey(key); }

void PlayerPrefs::DeleteKey(const std::string& key) {
    Current().DeleteKey(key);
    NoteValue(key, std::nullopt);
}

void PlayerPrefs::DeleteAll() {
    Current().DeleteAll();
    if (const std::filesystem::path* file = FilePath()) PersistentFiles::NoteCleared(*file);
    PersistentFiles::Changed();
}

void PlayerPrefs::RetrySave() {
    PrefsStore& store = Current();
    if (!store.HasUnsavedChanges()) return;
    store.RetrySave();
    if (!store.HasUnsavedChanges()) PersistentFiles::Changed();
}

}  // namespace Engine
