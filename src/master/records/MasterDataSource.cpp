/*
 * Fetches the master data bytes from a file under a root folder or through the asset catalogue,
 * and in both cases hands the caller a vector of its own. The file variant does its whole read
 * inside the coroutine without awaiting anything; the other awaits the asset load.
 */
#include "master/records/MasterDataSource.h"

#include <fstream>
#include <iterator>

#include "engine/assets/Stowage.h"
#include "engine/runtime/Errors.h"

namespace Zelt::App::Mst {

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Engine::AssetLoadError("Cannot open '" + path.string() + "'.");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw Engine::AssetLoadError("Cannot read '" + path.string() + "'.");
    return bytes;
}

Engine::Task<std::vector<std::uint8_t>> FileMasterDataSource::LoadAsync(std::string_view address) {
    co_return ReadFileBytes(m_root / std::filesystem::path(std::string(address)));
}

Engine::Task<std::vector<std::uint8_t>> StowageMasterDataSource::LoadAsync(std::string_view address) {
    std::string key(address);  // the view need not outlive the first suspension
    auto asset = co_await Engine::Stowage::LoadAsync<Engine::TextAsset>(std::move(key));
    auto bytes = asset->Bytes();
    // Copied while the asset is still held, so that the result does not depend on the asset after
    // Release.
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    asset.Release();
    co_return copy;
}

}  // namespace Zelt::App::Mst
