/*
 * Drives the installed platform through sign-in, choice of environment and fetch, in that order,
 * and reads single values from it afterwards. The getters hold no copy: each asks the platform
 * anew, so a later fetch shows at once. A missing key and a value of the wrong type both give the
 * caller's default.
 */
#include "app/boot/RemoteConfigManager.h"

#include "app/boot/GameServices.h"
#include "engine/runtime/Log.h"
#include "engine/task/CancellationToken.h"

namespace Zelt::App::RemoteConfig {

using Engine::Log;
using Engine::Task;
using EngineService::GameServices;

Task<> RemoteConfigManager::InitializeRemoteConfigAsync() {
    auto& platform = GameServices::Platform();
    if (!platform.IsSignedIn()) co_await platform.SignInAnonymouslyAsync();
}

void RemoteConfigManager::SetupEnvironment() { GameServices::Platform().SetEnvironmentID(k_productionID); }

Task<> RemoteConfigManager::InitializeTask() {
    auto& platform = GameServices::Platform();
    try {
        if (platform.IsInternetReachable()) co_await InitializeRemoteConfigAsync();
        // The environment must be set before the fetch, which looks the values up by it. A failed
        // sign-in skips both.
        SetupEnvironment();
        // Dropping the old connection first keeps a second initialisation from leaving two
        // handlers; connecting before the fetch lets the signal fired inside it arrive.
        m_fetchSubscription.Dispose();
        m_fetchSubscription = platform.FetchCompleted().Connect([this] { ApplyRemoteSettings(); });
        co_await platform.FetchConfigsAsync();
    } catch (const Engine::OperationCanceledError&) {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(e);
        Log::Error("RemoteConfig: the configuration could not be fetched; the defaults stay in use.");
    }
}

bool RemoteConfigManager::GetBool(const std::string& key, bool defaultValue) const {
    const auto* value = GameServices::Platform().Find(key);
    return value && value->is_boolean() ? value->get<bool>() : defaultValue;
}

std::string RemoteConfigManager::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto* value = GameServices::Platform().Find(key);
    return value && value->is_string() ? value->get<std::string>() : defaultValue;
}

std::int32_t RemoteConfigManager::GetInt(const std::string& key, std::int32_t defaultValue) const {
    const auto* value = GameServices::Platform().Find(key);
    if (!value || !value->is_number_integer()) return defaultValue;
    auto v = value->get<std::int64_t>();
    // A value outside 32 bits is refused rather than cut: 3000000000 is above 2147483647, so
    // GetInt gives the default where GetLong gives the number.
    if (v < INT32_MIN || v > INT32_MAX) return defaultValue;
    return static_cast<std::int32_t>(v);
}

std::int64_t RemoteConfigManager::GetLong(const std::string& key, std::int64_t defaultValue) const {
    const auto* value = GameServices::Platform().Find(key);
    return value && value->is_number_integer() ? value->get<std::int64_t>() : defaultValue;
}

float RemoteConfigManager::GetFloatValue(const std::string& key, float defaultValue) const {
    const auto* value = GameServices::Platform().Find(key);
    // Whole numbers count too: 2 reads as 2.0f, while GetInt refuses 2.0.
    return value && value->is_number() ? value->get<float>() : defaultValue;
}

}  // namespace Zelt::App::RemoteConfig
