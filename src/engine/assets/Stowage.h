#pragma once
// Stowage: the keyed asset system. Keys come from the catalogue file "catalogue.json" at the assets
// root ({"entries":[{"key","type","path","labels"}]}, path defaulting to the key), then the optional
// "catalogue.generated.json" and "catalogue.sound.json" beside it (same form, written by build tools),
// and from C++
// registrations (templates, builders); scene keys are those registered with Scenes.
//
// Every request completes in request order in the operations step of a later frame, never
// synchronously. Cancelling a request's token ends its task at once as cancelled; when the request is
// carried out afterwards it takes nothing (no use counted, no instance left behind). A bad key or one
// nobody registered faults with InvalidKeyError, a missing or undecodable file with AssetLoadError.
// Uses are counted per key; the asset is dropped when the count reaches zero.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetHandle.h"
#include "engine/assets/Template.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Scene.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/task/TaskCompletionSource.h"

namespace Zelt::Engine {

class SceneNode;

struct InstantiateOptions {
    bool worldPositionStays = false;
};

struct AssetDiagnostic {
    std::string key;
    int uses = 0;
};

class Stowage {
public:
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const AssetSource&)>;
    using ErasedLoader = std::function<std::shared_ptr<Asset>(const AssetSource&)>;
    using ErasedBuilder = std::function<std::shared_ptr<Asset>()>;

    // Default "content/assets" (relative to the working directory).
    static void SetRoot(std::filesystem::path root);
    static std::filesystem::path Root();

    // Reads the catalogue in the operations step of a later frame. A second call after success does
    // nothing. A missing or malformed file: AssetLoadError; a bad key: InvalidKeyError; a key twice
    // (or already registered): DuplicateKeyError. A failed read adds none of its entries.
    static Task<> InitializeAsync(CancellationToken ct = {});
    static bool IsInitialized();

    // Keys served by C++. A bad key: InvalidKeyError; a taken key: DuplicateKeyError.
    static void RegisterTemplate(std::string key, Template::Builder builder,
                                 std::vector<std::string> labels = {});
    template <class T>
    static void RegisterBuilder(std::string key, std::function<std::shared_ptr<T>()> builder,
                                std::vector<std::string> labels = {}) {
        static_assert(std::is_base_of_v<Asset, T>, "assets derive from Asset");
        EnsureType(typeid(T));
        RegisterBuilderErased(
            std::move(key), typeid(T), [b = std::move(builder)]() -> std::shared_ptr<Asset> { return b(); },
            std::move(labels));
    }
    // The catalogue's "type" name of T and how its files decode. A taken name or type: DuplicateKeyError.
    template <class T>
    static void RegisterType(std::string name, Loader<T> loader) {
        static_assert(std::is_base_of_v<Asset, T>, "assets derive from Asset");
        RegisterTypeErased(
            typeid(T), std::move(name),
            [l = std::move(loader)](const AssetSource& s) -> std::shared_ptr<Asset> { return l(s); });
    }
    template <class T>
    static std::string TypeName() {
        return TypeNameOf(typeid(T));
    }

    // Catalogue and registered keys in the order they were added, then the scene keys in build order.
    static std::vector<std::string> Keys();
    // Whether key names an asset of that type name ("Scene" for scene keys). Never throws.
    static bool Locate(std::string_view key, std::string_view typeName);
    template <class T>
    static bool Locate(std::string_view key) {
        if constexpr (std::is_same_v<T, Asset>) {
            return LocateAny(key);
        } else {
            return Locate(key, TypeName<T>());
        }
    }

    template <class T>
    static Task<AssetHandle<T>> LoadAsync(std::string key, CancellationToken ct = {}) {
        auto request = MakeRequest<AssetHandle<T>>(ct);
        Enqueue([request, key = std::move(key)] {
            if (request->tcs.Task().IsDone()) return;
            request->registration.Dispose();
            try {
                auto lease = Acquire(key, typeid(T));
                AssetHandle<T> handle(Cast<T>(key, lease), key, lease.lease);
                request->tcs.TrySetResult(std::move(handle));
            } catch (...) {
                request->tcs.TrySetException(std::current_exception());
            }
        });
        return request->tcs.Task();
    }

    // Every asset of T carrying the label, in the order the keys were added. Assets of the
    // label that are no T are skipped; a label nobody carries: InvalidKeyError. One failure faults the
    // whole request and releases what it took.
    template <class T>
    static Task<AssetHandleList<T>> LoadByLabelAsync(std::string label, CancellationToken ct = {}) {
        auto request = MakeRequest<AssetHandleList<T>>(ct);
        Enqueue([request, label = std::move(label)] {
            if (request->tcs.Task().IsDone()) return;
            request->registration.Dispose();
            try {
                AssetHandleList<T> handles;
                for (const auto& key : KeysWithLabel(label, typeid(T))) {
                    auto lease = Acquire(key, typeid(T));
                    if (auto typed = std::dynamic_pointer_cast<T>(lease.asset)) {
                        handles.Add(AssetHandle<T>(std::move(typed), key, lease.lease));
                    } else {
                        AssetDetail::ReleaseLease(lease.lease);
                    }
                }
                request->tcs.TrySetResult(std::move(handles));
            } catch (...) {
                request->tcs.TrySetException(std::current_exception());
            }
        });
        return request->tcs.Task();
    }

    // Instantiates a template key under parent (nullptr: the active scene's root). The instance holds a
    // use of its template until it is destroyed. A parent destroyed meanwhile: InvalidOperationError.
    static Task<Handle<SceneNode>> InstantiateAsync(std::string key, SceneNode* parent = nullptr,
                                                    InstantiateOptions options = {},
                                                    CancellationToken ct = {});
    // Destroys an instance made by InstantiateAsync; false (and nothing done) for any other node or
    // one already released.
    static bool ReleaseInstance(SceneNode& node);

    // Scene keys, carried out by Scenes. A bad key faults with InvalidKeyError.
    static Task<Scene> LoadSceneAsync(std::string key, SceneMode mode = SceneMode::Single,
                                      CancellationToken ct = {});
    static Task<> UnloadSceneAsync(Scene scene);
    // Assets are dropped as their count reaches zero, so this only waits for the operations step.
    static Task<> UnloadUnusedAsync();

    // Keys with uses (loads and live instances), in key order.
    static std::vector<AssetDiagnostic> Diagnostics();
    static int UseCount(std::string_view key);

    // For tests: forgets the catalogue, registrations, types (but the built-in ones), uses and pending
    // requests; the root goes back to its default.
    static void Reset();

private:
    template <class R>
    struct Request {
        TaskCompletionSource<R> tcs;
        CancellationRegistration registration;
    };
    template <class R>
    static std::shared_ptr<Request<R>> MakeRequest(const CancellationToken& ct) {
        auto request = std::make_shared<Request<R>>();
        if (ct.CanBeCanceled()) {
            request->registration =
                ct.Register([tcs = request->tcs, ct]() mutable { tcs.TrySetCanceled(ct); });
        }
        return request;
    }

    struct Lease {
        std::shared_ptr<Asset> asset;
        std::uint64_t lease = 0;
    };
    // One counted use of key, which must hold an asset of type (or of any type when type is unnamed).
    // exactType false: any asset whose class derives from type's (checked by cast), whatever its type name.
    static Lease Acquire(const std::string& key, std::type_index type, bool exactType = true);
    template <class T>
    static std::shared_ptr<T> Cast(const std::string& key, const Lease& lease) {
        auto typed = std::dynamic_pointer_cast<T>(lease.asset);
        if (!typed) {
            AssetDetail::ReleaseLease(lease.lease);
            throw InvalidKeyError("The key '" + key + "' holds no asset of the requested type.");
        }
        return typed;
    }
    static std::vector<std::string> KeysWithLabel(const std::string& label, std::type_index type);
    static bool LocateAny(std::string_view key);
    static void EnsureType(std::type_index type);
    static std::string TypeNameOf(std::type_index type);
    static void RegisterTypeErased(std::type_index type, std::string name, ErasedLoader loader);
    static void RegisterBuilderErased(std::string key, std::type_index type, ErasedBuilder builder,
                                      std::vector<std::string> labels);
    // FrameLoop::Post, dropped when Reset() runs before it.
    static void Enqueue(std::function<void()> operation);

    friend void AssetDetail::ReleaseLease(std::uint64_t lease);
};

}  // namespace Zelt::Engine
