#pragma once
// Schema descriptions and validation reports over the master tables.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zelt::App::Mst {

struct MetaProperty {
    std::string name;
    std::string typeName;  // "string", "int", "bool", "float", "double" or the enumeration's name
};

struct MetaIndex {
    std::vector<std::string> keyProperties;
    bool isPrimary = false;
    bool isUnique = false;
    std::string comparer;  // "Ordinal" for keys with text, "Default" otherwise
};

struct MetaTable {
    std::string recordType;  // full name
    std::string tableType;   // full name
    std::string tableName;
    std::vector<MetaProperty> properties;
    std::vector<MetaIndex> indexes;
};

// Table name to description, in table order.
class MetaDatabase {
public:
    void Add(MetaTable table);
    const std::vector<MetaTable>& Tables() const { return m_tables; }
    const MetaTable* Find(std::string_view tableName) const;
    std::size_t Count() const { return m_tables.size(); }

private:
    std::vector<MetaTable> m_tables;
};

class ValidationReport {
public:
    struct Failure {
        std::string recordType;  // full name
        std::string message;
        std::shared_ptr<const void> record;
    };

    void Add(std::string recordType, std::string message, std::shared_ptr<const void> record);
    const std::vector<Failure>& Failures() const { return m_failures; }
    bool IsFailed() const { return !m_failures.empty(); }
    // One line per failure: "<record type> - <message>".
    std::string FormatFailedResults() const;

private:
    std::vector<Failure> m_failures;
};

}  // namespace Zelt::App::Mst
