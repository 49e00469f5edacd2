#pragma once
// The encrypted bundle provider: fetches a bundle's encrypted bytes from a file under the bundle root
// or from a web address, and opens the bundle through the decrypting stream, so the plain bundle never
// exists as a file. Every provide request ends, with the resource or with a failure; a bundle that
// does not open (a wrong key, a damaged file) is a failure. A bundle opens only when the SHA-256 of its
// encrypted bytes matches the digest its location lists, on every route; a location that lists no
// digest is refused. Bytes stay in memory: nothing is written to disk.

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <typeindex>

#include "core/assets/AssetBundle.h"
#include "core/assets/BundleCrypto.h"
#include "core/assets/SeekableAesStream.h"
#include "engine/platform/WebClient.h"
#include "engine/task/Task.h"
#include "engine/task/TaskCompletionSource.h"

namespace ZeltKit {

// The key-material source: the password text.
using MakeSugar = std::function<std::string()>;

struct BundleLocation {
    std::string internalId;  // a path under the bundle root, or an absolute address
    std::string sha256;      // hex digest of the encrypted file (bundlecrypt prints it); needed on every route
};

// Why the encrypted bytes may not be opened: no digest listed, or another digest; empty when they match.
std::string BundleDigestProblem(std::span<const std::uint8_t> bytes, const std::string& listed,
                                const std::string& where);

class IAssetBundleResource {
public:
    virtual ~IAssetBundleResource() = default;
    virtual AssetBundle* GetAssetBundle() = 0;
};

class ZeltEncAssetBundleResource;

// One provide request: its location, a progress callback and its one completion.
class ProvideHandle {
public:
    explicit ProvideHandle(BundleLocation location);

    const BundleLocation& Location() const { return m_state->location; }
    void SetProgressCallback(std::function<float()> progress) { m_state->progress = std::move(progress); }
    float Progress() const { return m_state->progress ? m_state->progress() : 0.0f; }
    // The first call counts. Failure: the completion faults with error (or an AssetLoadError).
    void Complete(std::shared_ptr<ZeltEncAssetBundleResource> result, bool succeeded,
                  std::exception_ptr error);
    bool IsDone() const { return m_state->done; }
    Zelt::Engine::Task<std::shared_ptr<ZeltEncAssetBundleResource>> Completion() const {
        return m_state->tcs.Task();
    }

private:
    struct State {
        BundleLocation location;
        std::function<float()> progress;
        bool done = false;
        Zelt::Engine::TaskCompletionSource<std::shared_ptr<ZeltEncAssetBundleResource>> tcs;
    };
    std::shared_ptr<State> m_state;
};

// Where bundles come from; set by the boot (the web client) and by tests.
struct BundleSources {
    std::filesystem::path fileRoot = "content/assets";
    Zelt::Engine::WebClient* web = nullptr;

    static BundleSources& Current();
};

class ZeltEncAssetBundleResource final : public IAssetBundleResource,
                                         public std::enable_shared_from_this<ZeltEncAssetBundleResource> {
public:
    // Process-wide; the boot replaces it with the product-name source before the catalogue loads.
    static inline MakeSugar sugar = [] { return BundleCryptoSettings::Current().defaultPassword; };

    void Setup(ProvideHandle handle);
    // Chooses the route; the result arrives in the operations step of a later frame.
    void Fetch();

    AssetBundle* GetAssetBundle() override { return m_assetBundle.get(); }
    // 0 until the bundle opening starts, 1 once it is done (opening is one step).
    float GetProgress() const { return m_opened ? 1.0f : 0.0f; }
    void Unload();

    // A decrypting stream over stream for the bundle named bundleName, keyed by the current sugar.
    static std::unique_ptr<SeekableAesStream> DecryptingStream(std::unique_ptr<Stream> stream,
                                                               const std::string& bundleName);

private:
    void FetchForFile(const std::string& path, const std::string& bundleName);
    static Zelt::Engine::Task<> FetchForWebRequest(std::shared_ptr<ZeltEncAssetBundleResource> self,
                                                   std::string path, std::string bundleName);
    void DecryptAndLoad(std::unique_ptr<Stream> stream, const std::string& bundleName);
    void Fail(const std::string& why);
    void Fail(std::exception_ptr error);

    std::unique_ptr<AssetBundle> m_assetBundle;
    bool m_opened = false;
    std::unique_ptr<ProvideHandle> m_provideHandle;
};

class ZeltEncAssetBundleProvider {
public:
    // Starts a resource for the request and returns; the handle completes later.
    void Provide(ProvideHandle provideHandle);
    std::type_index GetDefaultType(const BundleLocation& location) const;
    // No location: ArgumentError; no asset: a warning; another resource type: nothing.
    void Release(const BundleLocation* location, IAssetBundleResource* asset);
};

}  // namespace ZeltKit
