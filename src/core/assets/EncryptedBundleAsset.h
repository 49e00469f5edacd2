#pragma once
// Encrypted bundles listed in the asset catalogue (type "EncryptedBundle", path under the assets
// root): the file is decrypted through the same stream as the provider's, keyed by the current sugar
// and the file name. The entry must list the file's SHA-256 ("sha256", as bundlecrypt prints it); no
// digest, another digest, or a bundle that does not open fails the load with AssetLoadError.

#include <memory>

#include "core/assets/AssetBundle.h"
#include "engine/assets/Asset.h"

namespace ZeltKit {

class EncryptedBundleAsset : public Zelt::Engine::Asset {
public:
    explicit EncryptedBundleAsset(std::unique_ptr<AssetBundle> bundle) : m_bundle(std::move(bundle)) {}
    AssetBundle& Bundle() const { return *m_bundle; }

    static constexpr const char* kTypeName = "EncryptedBundle";
    // Registers the catalogue type with Stowage (after Stowage::Reset, again).
    static void Register();

private:
    std::unique_ptr<AssetBundle> m_bundle;
};

}  // namespace ZeltKit
