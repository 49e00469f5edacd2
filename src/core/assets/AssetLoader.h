#pragma once
// AssetLoader<T>: keyed loads whose uses belong to one bound scene object. Each completed Load counts
// one use, released when the bound object is destroyed; a wait ends (silently cancelled) when it is.
// The loader keeps no state of its own: dropping it changes nothing.

#include <string>
#include <string_view>
#include <type_traits>

#include "core/assets/TypeName.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"

namespace Zelt::App::ResourceManagement {

namespace Detail {
// The bound object's destroy token; already cancelled when it is gone.
Engine::CancellationToken BindToken(const Engine::Handle<Engine::SceneNode>& bind);
}  // namespace Detail

template <class T>
class AssetLoader {
public:
    // Scene objects come back as handles (they can die), assets as pointers valid while the owner lives.
    using Result = std::conditional_t<std::is_base_of_v<Engine::SceneObject, T>, Engine::Handle<T>, T*>;

    explicit AssetLoader(Engine::SceneNode& bindObject) : m_bindObject(&bindObject) {}
    virtual ~AssetLoader() = default;

    virtual Engine::Task<Result> Load(std::string address) {
        if constexpr (std::is_base_of_v<Engine::Asset, T>) {
            return LoadCore(m_bindObject, std::move(address));
        } else {
            return Engine::Task<Result>::FromException(
                std::make_exception_ptr(Engine::NotSupportedError("This loader cannot load its type.")));
        }
    }

    // Whether any locator of the keyed asset system holds findAddress for T. Templates stand for
    // scene objects.
    static bool HasAddress(std::string_view findAddress) {
        if constexpr (std::is_same_v<T, Engine::SceneNode>) {
            return Engine::Stowage::Locate<Engine::Template>(findAddress);
        } else if constexpr (std::is_base_of_v<Engine::Asset, T>) {
            return Engine::Stowage::Locate<T>(findAddress);
        } else {
            return false;
        }
    }

protected:
    const Engine::Handle<Engine::SceneNode> m_bindObject;

private:
    // Static, so a loader dropped mid-wait leaves nothing dangling.
    static Engine::Task<T*> LoadCore(Engine::Handle<Engine::SceneNode> bind, std::string address) {
        const std::string name = "AssetLoader<" + FullTypeName<T>() + ">";
        try {
            ZELT_LOG_INFO("<color=cyan>" + name + " > 新規読み込み：" + address + "</color>");
            auto handle = co_await Engine::Stowage::LoadAsync<T>(address, Detail::BindToken(bind));
            ZELT_LOG_INFO("<color=green>" + name + " > 新規読み込み成功：" + address + "</color>");
            T* asset = handle.Get();
            if (bind) {
                handle.ReleaseWith(*bind);
            } else {
                handle.Release();
            }
            co_return asset;
        } catch (const Engine::OperationCanceledError&) {
            throw;
        } catch (const Engine::InvalidKeyError&) {
            Engine::Log::Error(name +
                               "\u3000指定されたkeyがAssetShelfに登録されていません\u3000key: " + address);
            throw;
        } catch (const std::exception& e) {
            Engine::Log::Exception(e);
            throw;
        }
    }
};

}  // namespace Zelt::App::ResourceManagement
