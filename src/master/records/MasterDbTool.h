#pragma once
// The masterdb command line: build a master data file from JSON tables, validate, dump and
// describe one. Exit status 0 on success, 1 when validation finds failures, 2 for any error.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "master/db/FieldCodec.h"
#include "master/db/MemoryDatabase.h"

namespace Zelt::App::Mst::Tool {

int RunMasterDb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The pieces behind the commands; they throw on error.
std::vector<std::uint8_t> BuildFromDirectory(const std::filesystem::path& dir);
Json DumpDatabase(const MemoryDatabase& db, const std::string* onlyTable);
Json DescribeSchema();

}  // namespace Zelt::App::Mst::Tool
