#pragma once
// Where the master data file's bytes come from: the asset catalogue by address, or a folder on disk
// (tools and tests).

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/task/Task.h"

namespace Zelt::App::Mst {

class IMasterDataSource {
public:
    virtual ~IMasterDataSource() = default;
    // The asset's raw bytes; fails (AssetLoadError) when there is no such asset.
    virtual Engine::Task<std::vector<std::uint8_t>> LoadAsync(std::string_view address) = 0;
};

// Reads "<root>/<address>".
class FileMasterDataSource final : public IMasterDataSource {
public:
    explicit FileMasterDataSource(std::filesystem::path root) : m_root(std::move(root)) {}
    Engine::Task<std::vector<std::uint8_t>> LoadAsync(std::string_view address) override;

private:
    std::filesystem::path m_root;
};

// Reads the bytes of a text asset through the asset catalogue.
class StowageMasterDataSource final : public IMasterDataSource {
public:
    Engine::Task<std::vector<std::uint8_t>> LoadAsync(std::string_view address) override;
};

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);  // AssetLoadError on failure

}  // namespace Zelt::App::Mst
