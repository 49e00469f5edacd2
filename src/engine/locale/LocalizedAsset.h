#pragma once
// Localised assets: one asset key per locale, loaded through Stowage for the current locale.
// LocalizedAssetReference watches the locale and announces each loaded asset; LocalizedAssetEvent is
// the component base that hands the asset of the current locale to an overridable update.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/assets/Stowage.h"
#include "engine/locale/LocaleService.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Signal.h"
#include "engine/scene/Component.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::Engine {

template <class T>
class LocalizedAssetReference {
    struct State {
        std::map<std::string, std::string, OrdinalComparer> keys;
        AssetHandle<T> handle;
        Signal<T*> changed;
        Connection localeConnection;
        int generation = 0;
        bool loading = false;
        bool watching = false;
    };

public:
    LocalizedAssetReference() : m_state(std::make_shared<State>()) {}
    LocalizedAssetReference(const LocalizedAssetReference& other) : m_state(std::make_shared<State>()) {
        m_state->keys = other.m_state->keys;
    }
    LocalizedAssetReference& operator=(const LocalizedAssetReference&) = delete;
    ~LocalizedAssetReference() { Unwatch(); }

    void SetEntry(std::string locale, std::string key) { m_state->keys[std::move(locale)] = std::move(key); }
    const std::string* KeyFor(std::string_view locale) const {
        auto it = m_state->keys.find(locale);
        return it == m_state->keys.end() ? nullptr : &it->second;
    }
    bool IsEmpty() const { return m_state->keys.empty(); }

    // Set while the asset of the current locale is loading.
    bool WaitForCompletion() const { return m_state->loading; }
    // The asset of the current locale once loaded (kept loaded until the next one); null for a locale
    // without a key or a failed load. A reference without any key announces nothing.
    Signal<T*>& AssetChanged() { return m_state->changed; }

    // Loads now and after every locale change until Unwatch.
    void Watch() {
        if (m_state->watching) return;
        m_state->watching = true;
        std::weak_ptr<State> weak = m_state;
        m_state->localeConnection = LocaleService::LocaleChanged().Connect([weak](const std::string&) {
            if (auto state = weak.lock()) Reload(state);
        });
        Reload(m_state);
    }
    void Unwatch() {
        m_state->watching = false;
        m_state->loading = false;
        ++m_state->generation;
        m_state->localeConnection.Dispose();
    }

private:
    static void Reload(const std::shared_ptr<State>& state) {
        const int generation = ++state->generation;
        if (state->keys.empty()) return;  // an unset reference announces nothing
        auto it = state->keys.find(LocaleService::CurrentLocale());
        if (it == state->keys.end()) {
            state->loading = false;
            state->handle = {};
            state->changed.Invoke(nullptr);
            return;
        }
        state->loading = true;
        Load(state, generation, it->second).Forget();
    }

    static Task<> Load(std::shared_ptr<State> state, int generation, std::string key) {
        AssetHandle<T> handle;
        try {
            handle = co_await Stowage::LoadAsync<T>(key);
        } catch (const OperationCanceledError&) {
            throw;
        } catch (const std::exception& e) {
            if (generation != state->generation) co_return;
            state->loading = false;
            Log::Error("Localized asset " + key + " failed to load: " + e.what());
            state->changed.Invoke(nullptr);
            co_return;
        }
        if (generation != state->generation) co_return;  // a later locale or an unwatch came first
        state->handle = std::move(handle);
        state->loading = false;
        state->changed.Invoke(state->handle.Get());
    }

    std::shared_ptr<State> m_state;
};

template <class T>
class LocalizedAssetEvent : public Component {
public:
    LocalizedAssetReference<T>& AssetReference() { return m_assetReference; }
    Signal<T*>& OnUpdateAsset() { return m_updateAsset; }

protected:
    LocalizedAssetEvent() = default;
    LocalizedAssetEvent(const LocalizedAssetEvent& other)
        : Component(other), m_assetReference(other.m_assetReference) {}

    void OnEnable() override {
        m_assetConnection = m_assetReference.AssetChanged().Connect([this](T* asset) {
            if (asset) UpdateAsset(asset);
        });
        m_assetReference.Watch();
    }
    void OnDisable() override {
        m_assetReference.Unwatch();
        m_assetConnection.Dispose();
    }

    // Raises the update event with the asset of the current locale.
    virtual void UpdateAsset(T* asset) { m_updateAsset.Invoke(asset); }

private:
    LocalizedAssetReference<T> m_assetReference;
    Signal<T*> m_updateAsset;
    Connection m_assetConnection;
};

}  // namespace Zelt::Engine
