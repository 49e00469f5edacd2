#pragma once
// The masterdb command line: build a master data file from JSON tables, check a folder of them,
// validate, dump and describe a built file. Exit status 0 on success, 1 when a check or validation
// finds problems, 2 for any error.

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
