#pragma once
// Localised texts: one row per key and language.

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_Glossary(F) \
    F(MstString, ID)                \
    F(MstString, MasterID)          \
    F(MstString, Laungage)          \
    F(MstString, Name)              \
    F(MstString, Text)              \
    F(MstString, Icon)

class Glossary {
    ZELT_MST_RECORD(Glossary, ZELT_MST_FIELDS_Glossary)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class GlossaryTable final : public MasterTable<GlossaryTable, Class::Glossary> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(Unique, MasterID, Laungage)

    // The row of this key in the current language; no fallback to another language.
    const Ptr& FindByMasterID(std::string_view masterID) const;
    bool TryFindByMasterID(std::string_view masterID, Ptr& glossary) const;
    // A key taken from a record: an absent key finds nothing (not the row of an empty key).
    template <std::same_as<MstString> Key>
    const Ptr& FindByMasterID(const Key& masterID) const {
        return masterID.HasValue() ? FindByMasterID(masterID.View()) : NoRow();
    }
    template <std::same_as<MstString> Key>
    bool TryFindByMasterID(const Key& masterID, Ptr& glossary) const {
        glossary = FindByMasterID(masterID);
        return glossary != nullptr;
    }

private:
    static const Ptr& NoRow();
    // The rows of one language by key hashed, made on the first lookup in that language: names are
    // looked up every battle, and the sorted key would be sorted for it first.
    struct ByKey;
    const ByKey& RowsIn(const std::string& language) const;
    mutable std::vector<std::shared_ptr<const ByKey>> m_byLanguage;
};

}  // namespace Zelt::App::Mst::Tables
