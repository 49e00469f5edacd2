#include "core/assets/ZeltEncAssetBundleProvider.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/assets/AssetKey.h"
#include "engine/platform/Digest.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/FrameLoop.h"
#include "engine/text/Strings.h"

namespace ZeltKit {

using namespace Zelt::Engine;

ProvideHandle::ProvideHandle(BundleLocation location) : m_state(std::make_shared<State>()) {
    m_state->location = std::move(location);
}

void ProvideHandle::Complete(std::shared_ptr<ZeltEncAssetBundleResource> result, bool succeeded,
                             std::exception_ptr error) {
    if (m_state->done) return;
    m_state->done = true;
    if (succeeded) {
        m_state->tcs.TrySetResult(std::move(result));
    } else {
        m_state->tcs.TrySetException(
            error ? error
                  : std::make_exception_ptr(
                        AssetLoadError("The bundle '" + m_state->location.internalId + "' failed to load.")));
    }
}

std::string BundleDigestProblem(std::span<const std::uint8_t> bytes, const std::string& listed,
                                const std::string& where) {
    if (listed.empty()) return "The bundle '" + LogEscape(where) + "' lists no SHA-256 digest; it is not opened.";
    if (!EqualsIgnoreCaseAscii(Digest::ToHex(Digest::Sha256(bytes)), listed))
        return "The bundle '" + LogEscape(where) + "' does not match its SHA-256 digest.";
    return {};
}

BundleSources& BundleSources::Current() {
    static BundleSources sources;
    return sources;
}

void ZeltEncAssetBundleResource::Setup(ProvideHandle handle) {
    m_assetBundle.reset();
    m_opened = false;
    m_provideHandle = std::make_unique<ProvideHandle>(std::move(handle));
    std::weak_ptr<ZeltEncAssetBundleResource> weak = weak_from_this();
    m_provideHandle->SetProgressCallback([weak] {
        auto self = weak.lock();
        return self ? self->GetProgress() : 0.0f;
    });
}

void ZeltEncAssetBundleResource::Fetch() {
    if (!m_provideHandle) throw InvalidOperationError("Fetch needs Setup first.");
    const std::string path = m_provideHandle->Location().internalId;
    const std::string bundleName = BundleNameOf(path);
    if (WebClient::HasScheme(path)) {
        FetchForWebRequest(shared_from_this(), path, bundleName).Forget();
    } else {
        FetchForFile(path, bundleName);
    }
}

void ZeltEncAssetBundleResource::FetchForFile(const std::string& path, const std::string& bundleName) {
    FrameLoop::Post([self = shared_from_this(), path, bundleName] {
        std::filesystem::path file;
        try {
            file = AssetKeys::ResolveUnder(BundleSources::Current().fileRoot, path);
        } catch (...) {
            self->Fail(std::current_exception());
            return;
        }
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            self->Fail("The bundle file does not exist: " + LogEscape(path));
            return;
        }
        // Read once and checked in memory, so the bytes opened are the bytes checked.
        std::vector<std::uint8_t> bytes;
        {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                self->Fail("The bundle file cannot be read: " + LogEscape(path));
                return;
            }
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (in.bad()) {
                self->Fail("The bundle file cannot be read: " + LogEscape(path));
                return;
            }
        }
        if (auto problem = BundleDigestProblem(bytes, self->m_provideHandle->Location().sha256, path);
            !problem.empty()) {
            self->Fail(problem);
            return;
        }
        try {
            self->DecryptAndLoad(std::make_unique<MemoryStream>(std::move(bytes)), bundleName);
        } catch (const std::exception& e) {
            self->Fail(e.what());
        }
    });
}

Task<> ZeltEncAssetBundleResource::FetchForWebRequest(std::shared_ptr<ZeltEncAssetBundleResource> self,
                                                      std::string path, std::string bundleName) {
    WebClient* web = BundleSources::Current().web;
    const std::string expected = self->m_provideHandle->Location().sha256;
    if (!web || expected.empty()) {
        FrameLoop::Post([self, path, web] {
            self->Fail(web ? "The bundle '" + path + "' lists no SHA-256 digest; it is not fetched."
                           : "No web client is set up for bundle '" + path + "'.");
        });
        co_return;
    }
    try {
        WebResponse response = co_await web->GetAsync(path);
        // Resume the opening in the operations step, whatever step the transport answered in.
        FrameLoop::Post([self, path, bundleName, expected, response = std::move(response)]() mutable {
            if (!response.succeeded) {
                self->Fail("The bundle download failed: " + path + ": " + response.error);
                return;
            }
            if (auto problem = BundleDigestProblem(response.body, expected, path); !problem.empty()) {
                self->Fail(problem);
                return;
            }
            try {
                self->DecryptAndLoad(std::make_unique<MemoryStream>(std::move(response.body)), bundleName);
            } catch (const std::exception& e) {
                self->Fail(e.what());
            }
        });
    } catch (const std::exception& e) {
        self->Fail(std::string("The bundle download ended: ") + e.what());
    }
}

std::unique_ptr<SeekableAesStream> ZeltEncAssetBundleResource::DecryptingStream(
    std::unique_ptr<Stream> stream, const std::string& bundleName) {
    const std::string password = sugar ? sugar() : BundleCryptoSettings::Current().defaultPassword;
    const std::span<const std::uint8_t> salt(reinterpret_cast<const std::uint8_t*>(bundleName.data()),
                                             bundleName.size());
    return std::make_unique<SeekableAesStream>(std::move(stream), password, salt);
}

void ZeltEncAssetBundleResource::DecryptAndLoad(std::unique_ptr<Stream> stream,
                                                const std::string& bundleName) {
    std::string error;
    auto decrypting = DecryptingStream(std::move(stream), bundleName);
    m_opened = true;
    m_assetBundle = AssetBundle::Open(std::move(decrypting), bundleName, &error);
    if (!m_assetBundle) {
        Fail("The bundle '" + bundleName + "' cannot be opened: " + error);
        return;
    }
    // Let go of the handle first: its completion holds this resource, so keeping both would be a cycle.
    auto handle = std::move(m_provideHandle);
    handle->Complete(shared_from_this(), true, nullptr);
}

void ZeltEncAssetBundleResource::Fail(const std::string& why) {
    Fail(std::make_exception_ptr(AssetLoadError(why)));
}

void ZeltEncAssetBundleResource::Fail(std::exception_ptr error) {
    if (auto handle = std::move(m_provideHandle)) handle->Complete(nullptr, false, std::move(error));
}

void ZeltEncAssetBundleResource::Unload() {
    if (m_assetBundle) {
        m_assetBundle->Unload();
        m_assetBundle.reset();
    }
    m_opened = false;
}

void ZeltEncAssetBundleProvider::Provide(ProvideHandle provideHandle) {
    auto resource = std::make_shared<ZeltEncAssetBundleResource>();
    resource->Setup(std::move(provideHandle));
    resource->Fetch();
}

std::type_index ZeltEncAssetBundleProvider::GetDefaultType(const BundleLocation&) const {
    return typeid(IAssetBundleResource);
}

void ZeltEncAssetBundleProvider::Release(const BundleLocation* location, IAssetBundleResource* asset) {
    if (!location) throw ArgumentError("location");
    if (!asset) {
        Log::Warning("Releasing null asset bundle from location " + location->internalId +
                     ".  This is an indication that the bundle failed to load.");
        return;
    }
    if (auto* resource = dynamic_cast<ZeltEncAssetBundleResource*>(asset)) resource->Unload();
}

}  // namespace ZeltKit
