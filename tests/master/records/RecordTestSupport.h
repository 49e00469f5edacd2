#pragma once
// Small tables built in memory for record tests.

#include <memory>
#include <utility>
#include <vector>

namespace Zelt::App::Mst::Testing {

template <class TTable>
std::shared_ptr<const TTable> MakeTable(std::vector<typename TTable::Record::Fields> rows) {
    std::vector<typename TTable::Ptr> records;
    for (auto& fields : rows)
        records.push_back(std::make_shared<const typename TTable::Record>(std::move(fields)));
    return std::make_shared<const TTable>(std::move(records));
}

}  // namespace Zelt::App::Mst::Testing
