#pragma once
// Base of the data records authored as settings assets (game tuning, monetisation
// settings...). Each concrete type is registered with AssetRegistry and read from a
// JSON file `{"type": "GameSettings", ...fields...}`. Assets are owned by the resource
// store (Resources), shared and read-only at run time, and live until Resources::Clear.
#include <string>

namespace Engine {

class SettingsAsset {
public:
    SettingsAsset() = default;
    virtual ~SettingsAsset() = default;
    SettingsAsset(const SettingsAsset&) = delete;
    SettingsAsset& operator=(const SettingsAsset&) = delete;

    /// Path inside the assets folder the record was read from ("settings/GameSettings.json").
    const std::string& assetPath() const { return assetPath_; }
    /// The name its type is registered under ("GameSettings").
    const std::string& typeName() const { return typeName_; }

private:
    friend class Resources;
    std::string assetPath_;
    std::string typeName_;
};

}  // namespace Engine
