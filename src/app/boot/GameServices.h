#pragma once
// The game services and their remote configuration, as local stand-ins: initialisation with an
// environment name, anonymous sign-in, an internet check, and a configuration whose values come from a
// local settings file (the asset "Config/RemoteConfig") instead of a server.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/Signal.h"
#include "engine/task/Task.h"
#include <nlohmann/json.hpp>

namespace Zelt::App::EngineService {

// What the game needs of the platform's game services; tests install failing or scripted ones.
class IGameServicesPlatform {
public:
    virtual ~IGameServicesPlatform() = default;
    virtual Engine::Task<> InitializeAsync(std::string environmentName) = 0;
    virtual bool IsSignedIn() const = 0;
    virtual Engine::Task<> SignInAnonymouslyAsync() = 0;
    virtual bool IsInternetReachable() const = 0;
    virtual void SetEnvironmentID(std::string environmentID) = 0;
    // Replaces the current configuration and fires FetchCompleted.
    virtual Engine::Task<> FetchConfigsAsync() = 0;
    virtual Engine::Signal<>& FetchCompleted() = 0;
    // The fetched value of the key, or nothing.
    virtual const nlohmann::json* Find(const std::string& key) const = 0;
};

// The local stand-in: always reachable, signs in at once, and reads the configuration of the selected
// environment from the asset "Config/RemoteConfig":
//     {"environments": {"<environment id>": {"key": value, ...}}}
class LocalGameServices final : public IGameServicesPlatform {
public:
    static constexpr const char* k_configAddress = "Config/RemoteConfig";

    Engine::Task<> InitializeAsync(std::string environmentName) override;
    bool IsSignedIn() const override { return m_signedIn; }
    Engine::Task<> SignInAnonymouslyAsync() override;
    bool IsInternetReachable() const override { return true; }
    void SetEnvironmentID(std::string environmentID) override { m_environmentID = std::move(environmentID); }
    Engine::Task<> FetchConfigsAsync() override;
    Engine::Signal<>& FetchCompleted() override { return m_fetchCompleted; }
    const nlohmann::json* Find(const std::string& key) const override;

    const std::string& EnvironmentName() const { return m_environmentName; }
    const std::string& EnvironmentID() const { return m_environmentID; }

private:
    std::string m_environmentName;
    std::string m_environmentID;
    bool m_initialized = false;
    bool m_signedIn = false;
    nlohmann::json m_config = nlohmann::json::object();
    Engine::Signal<> m_fetchCompleted;
};

struct GameServices {
    // The process-wide platform; the local stand-in unless one was installed.
    static IGameServicesPlatform& Platform();
    static void SetPlatform(std::shared_ptr<IGameServicesPlatform> platform);
    static void Reset();
};

class EngineServiceInitializer {
public:
    static constexpr const char* k_environmentName = "production";
    // Starts the game services; false (after logging) on any failure. Never fails itself.
    static Engine::Task<bool> InitializeTask();
};

}  // namespace Zelt::App::EngineService
