/*
 * Keeps table descriptions in the order they were added, and gathers validation failures that can
 * be printed as text.
 */
#include "master/db/MetaTable.h"

namespace Zelt::App::Mst {

void MetaDatabase::Add(MetaTable table) { m_tables.push_back(std::move(table)); }

// The search is linear and the first match wins. The result points into m_tables, so a later Add
// may move the storage and invalidate it.
const MetaTable* MetaDatabase::Find(std::string_view tableName) const {
    for (const auto& table : m_tables) {
        if (table.tableName == tableName) return &table;
    }
    return nullptr;
}

void ValidationReport::Add(std::string recordType, std::string message, std::shared_ptr<const void> record) {
    m_failures.push_back({std::move(recordType), std::move(message), std::move(record)});
}

std::string ValidationReport::FormatFailedResults() const {
    std::string text;
    for (const auto& failure : m_failures) {
        text += failure.recordType;
        text += " - ";
        text += failure.message;
        text += '\n';
    }
    return text;
}

}  // namespace Zelt::App::Mst
