#pragma once
// RemoteConfigManager: signs in, selects the environment and fetches the remote configuration, then
// answers typed reads by key with a default.

#include <cstdint>
#include <string>

#include "core/util/SingletonActorDontDestroy.h"
#include "engine/runtime/Signal.h"
#include "engine/task/Task.h"

namespace Zelt::App::RemoteConfig {

class RemoteConfigManager : public ZeltKit::SingletonActorDontDestroy<RemoteConfigManager> {
public:
    // The environment identifiers of the game-services deployment; only production is selected.
    static constexpr const char* k_productionID = "6f1c2b7e-3a4d-4e5f-8a9b-0c1d2e3f4a5b";
    static constexpr const char* k_developmentID = "0a9b8c7d-6e5f-4a3b-9c2d-1e0f9a8b7c6d";

    struct UserAttributes {};
    struct AppAttributes {};

    // A failed sign-in or fetch is logged and the getters keep answering their defaults: an offline
    // start must still reach the title.
    Engine::Task<> InitializeTask();

    bool GetBool(const std::string& key, bool defaultValue = false) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const;
    std::int64_t GetLong(const std::string& key, std::int64_t defaultValue = 0) const;
    float GetFloatValue(const std::string& key, float defaultValue = 0.0f) const;

    void ApplyRemoteSettings() {}

protected:
    void AwakeChild() override {}
    void OnDestroyChild() override { m_fetchSubscription.Dispose(); }

private:
    Engine::Task<> InitializeRemoteConfigAsync();
    void SetupEnvironment();

    Engine::Connection m_fetchSubscription;
};

}  // namespace Zelt::App::RemoteConfig
