#include "master/records/MasterDataSource.h"

#include <fstream>
#include <iterator>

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

}  // namespace Zelt::App::Mst
