/*
 * Keeps one process-wide platform in a function-local slot and implements the local one, whose
 * calls build on each other: SignInAnonymouslyAsync and FetchConfigsAsync throw until
 * InitializeAsync has run. A fetch takes the values of the selected environment out of the
 * settings asset, swaps them in whole and then fires the signal; Find reads from that copy.
 * EngineServiceInitializer runs the first step and turns a failure into a result.
 */
#include "app/boot/GameServices.h"

#include "engine/assets/Stowage.h"
#include "engine/data/Json.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"

namespace Zelt::App::EngineService {

using Engine::Log;
using Engine::Task;

Task<> LocalGameServices::InitializeAsync(std::string environmentName) {
    if (environmentName.empty()) throw Engine::ArgumentError("The game services need an environment name.");
    m_environmentName = std::move(environmentName);
    m_initialized = true;
    co_return;
}

Task<> LocalGameServices::SignInAnonymouslyAsync() {
    if (!m_initialized) throw Engine::InvalidOperationError("The game services are not initialized.");
    m_signedIn = true;
    co_return;
}

Task<> LocalGameServices::FetchConfigsAsync() {
    if (!m_initialized) throw Engine::InvalidOperationError("The game services are not initialized.");
    nlohmann::json config = nlohmann::json::object();
    // A missing asset, or one without the selected environment, is no error: the fetch then ends
    // with an empty configuration and still fires the signal.
    if (Engine::Stowage::Locate(k_configAddress, "TextAsset")) {
        auto handle = co_await Engine::Stowage::LoadAsync<Engine::TextAsset>(k_configAddress);
        auto json = Engine::Json::Parse(handle->Text());
        handle.Release();
        if (!json || !json->is_object()) throw Engine::FormatError(std::string(k_configAddress) + " is no JSON object.");
        auto environments = json->find("environments");
        if (environments != json->end() && environments->is_object()) {
            auto values = environments->find(m_environmentID);
            if (values != environments->end() && values->is_object()) config = *values;
        }
    }
    // Reached only when nothing above threw, so a malformed file leaves the old values in place.
    // The swap comes before the signal because a listener may call Find.
    m_config = std::move(config);
    m_fetchCompleted.Invoke();
}

const nlohmann::json* LocalGameServices::Find(const std::string& key) const {
    auto found = m_config.find(key);
    // The pointer leads into m_config, so it must not be kept across a fetch.
    return found == m_config.end() ? nullptr : &*found;
}

namespace {
std::shared_ptr<IGameServicesPlatform>& Slot() {
    static std::shared_ptr<IGameServicesPlatform> platform;
    return platform;
}
}  // namespace

IGameServicesPlatform& GameServices::Platform() {
    // Created on first use, and again on the first use after Reset.
    if (!Slot()) Slot() = std::make_shared<LocalGameServices>();
    return *Slot();
}
void GameServices::SetPlatform(std::shared_ptr<IGameServicesPlatform> platform) { Slot() = std::move(platform); }
void GameServices::Reset() { Slot().reset(); }

Task<bool> EngineServiceInitializer::InitializeTask() {
    ZELT_LOG_INFO("EngineServices Initialize Start.");
    try {
        co_await GameServices::Platform().InitializeAsync(k_environmentName);
        ZELT_LOG_INFO("EngineServices Initialized Success.");
        co_return true;
    } catch (const Engine::OperationCanceledError&) {
        // Cancellation passes through to the caller; other standard exceptions become false.
        throw;
    } catch (const std::exception& e) {
        Log::Exception(e);
        Log::Error("An error occurred during services initialization.");
    }
    co_return false;
}

}  // namespace Zelt::App::EngineService
