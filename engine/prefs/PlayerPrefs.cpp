#include "engine/prefs/PlayerPrefs.h"

#include <memory>

#include "engine/platform/PersistentFiles.h"

namespace Engine {

namespace {
std::unique_ptr<PrefsStore>& Slot() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}
}  // namespace

void PlayerPrefs::Open(const std::filesystem::path& dataDir) {
    Slot().reset();  // one connection at a time, even when reopening the same file
    Slot() = std::make_unique<PrefsStore>(dataDir / FileName);
}

void PlayerPrefs::Close() { Slot().reset(); }

PrefsStore& PlayerPrefs::Current() {
    if (!Slot()) Slot() = std::make_unique<PrefsStore>();
    return *Slot();
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Current().GetInt(key, defaultValue); }

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Current().SetInt(key, value);
    PersistentFiles::Changed();
}

bool PlayerPrefs::HasKey(const std::string& key) { return Current().HasKey(key); }

void PlayerPrefs::DeleteKey(const std::string& key) {
    Current().DeleteKey(key);
    PersistentFiles::Changed();
}

void PlayerPrefs::DeleteAll() {
    Current().DeleteAll();
    PersistentFiles::Changed();
}

void PlayerPrefs::RetrySave() {
    PrefsStore& store = Current();
    if (!store.HasUnsavedChanges()) return;
    store.RetrySave();
    if (!store.HasUnsavedChanges()) PersistentFiles::Changed();
}

}  // namespace Engine
