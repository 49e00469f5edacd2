#pragma once
// SettingLoader: loads every data asset of one asset group (the start-up group "Settings") and keeps it
// for the run; assets that must run code at start-up implement ISettingsInitializer.

#include <optional>
#include <string>

#include "engine/assets/AssetHandle.h"
#include "engine/assets/Asset.h"
#include "engine/task/Task.h"

namespace Zelt {

class ISettingsInitializer {
public:
    virtual ~ISettingsInitializer() = default;
    virtual void Setup() = 0;
    virtual void Clear() = 0;
};

}  // namespace Zelt

namespace Zelt::App {

class SettingLoader {
public:
    Engine::Task<> LoadSettingsTask(std::string targetGroupName);
    void UnloadSettings();
    // False for an empty key; otherwise whether the catalogue lists it as a key.
    static bool ContainsLocatorKey(const std::string& locatorKey);

    // The loaded set, or nullptr.
    const Engine::AssetHandleList<Engine::Asset>* SettingFiles() const {
        return m_settingFiles ? &*m_settingFiles : nullptr;
    }

private:
    std::optional<Engine::AssetHandleList<Engine::Asset>> m_settingFiles;
};

}  // namespace Zelt::App
