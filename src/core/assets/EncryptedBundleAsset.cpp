/*
 * Registers how an encrypted bundle becomes an asset: check the digest, decrypt through a stream,
 * then parse the header with AssetBundle::Open.
 */
#include "core/assets/EncryptedBundleAsset.h"

#include "core/assets/ZeltEncAssetBundleProvider.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Errors.h"

namespace ZeltKit {

void EncryptedBundleAsset::Register() {
    Zelt::Engine::Stowage::RegisterType<EncryptedBundleAsset>(
        kTypeName, [](const Zelt::Engine::AssetSource& source) {
            // The file name is the salt, so a bundle renamed after encryption no longer opens.
            const std::string name = BundleNameOf(source.path);
            // Checked on the stored, still encrypted bytes, so a digest mismatch is reported as
            // such and not as a wrong key.
            if (auto problem = BundleDigestProblem(source.bytes, source.sha256, source.key); !problem.empty())
                throw Zelt::Engine::AssetLoadError(problem);
            std::string error;
            auto bundle = AssetBundle::Open(ZeltEncAssetBundleResource::DecryptingStream(
                                                std::make_unique<MemoryStream>(source.bytes), name),
                                            name, &error);
            if (!bundle) {
                throw Zelt::Engine::AssetLoadError("The bundle '" + source.key +
                                                   "' cannot be opened: " + error);
            }
            return std::make_shared<EncryptedBundleAsset>(std::move(bundle));
        });
}

}  // namespace ZeltKit
