/*
 * Loads the assets carrying one label, keeps their handles and calls Setup on those that implement
 * ISettingsInitializer. Each load first unloads the previous set, so at most one set is held.
 * Errors other than cancellation end in an empty loader, not in an exception.
 */
#include "app/boot/SettingLoader.h"

#include <algorithm>

#include "core/util/TypeName.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/task/CancellationToken.h"

namespace Zelt::App {

using Engine::Log;

bool SettingLoader::ContainsLocatorKey(const std::string& locatorKey) {
    if (locatorKey.empty()) return false;
    auto keys = Engine::Stowage::Keys();
    return std::find(keys.begin(), keys.end(), locatorKey) != keys.end();
}

Engine::Task<> SettingLoader::LoadSettingsTask(std::string targetGroupName) {
    UnloadSettings();
    if (targetGroupName.empty()) co_return;
    try {
        // The group is a label of the catalogue; a label nobody carries is skipped without a word.
        Engine::AssetHandleList<Engine::Asset> loaded;
        try {
            loaded = co_await Engine::Stowage::LoadByLabelAsync<Engine::Asset>(targetGroupName);
        } catch (const Engine::InvalidKeyError&) {
            // A label the catalogue does not list ends quietly; a listed one that still failed
            // goes on to the outer handler, which logs it.
            if (!ContainsLocatorKey(targetGroupName)) co_return;
            throw;
        }
        m_settingFiles = std::move(loaded);
        for (auto& handle : *m_settingFiles) {
            if (auto* initializer = dynamic_cast<ISettingsInitializer*>(handle.Get())) {
                std::string name = ZeltKit::Detail::DemangledDottedName(typeid(*initializer));
                // Keeps the part after the last dot: "A.B.C" logs "C". Without a dot, rfind gives
                // npos, npos + 1 is 0, and the whole name stays.
                ZELT_LOG_INFO("----- Setup Settings: " + name.substr(name.rfind('.') + 1));
                initializer->Setup();
            }
        }
    } catch (const Engine::OperationCanceledError&) {
        throw;
    } catch (const std::exception&) {
        ZELT_LOG_INFO("Empty...");
        m_settingFiles.reset();
    }
}

void SettingLoader::UnloadSettings() {
    if (!m_settingFiles) return;
    // Clear runs on the whole set before the first release, so an initializer can still reach the
    // other assets while it cleans up.
    for (auto& handle : *m_settingFiles) {
        if (auto* initializer = dynamic_cast<ISettingsInitializer*>(handle.Get())) initializer->Clear();
    }
    for (auto& handle : *m_settingFiles) handle.Release();
    m_settingFiles.reset();
}

}  // namespace Zelt::App
