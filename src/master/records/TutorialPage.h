#pragma once
// Pages of a tutorial, per language.

#include <cstdint>
#include <string_view>
#include <vector>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_TutorialPage(F) \
    F(MstString, TutorialID)            \
    F(std::int32_t, Page)               \
    F(MstString, Laungage)              \
    F(MstString, Text)                  \
    F(MstString, SmartPhoneText)        \
    F(MstString, ImageAddress)

class TutorialPage {
    ZELT_MST_RECORD(TutorialPage, ZELT_MST_FIELDS_TutorialPage)
public:
    // The text shown on the page (never Text).
    const MstString& GetText() const { return SmartPhoneText(); }
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class TutorialPageTable final : public MasterTable<TutorialPageTable, Class::TutorialPage> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(NonUnique, TutorialID)
    ZELT_MST_SECONDARY_KEY(NonUnique, TutorialID, Laungage)

    // The tutorial's pages in the current language, by ascending Page.
    std::vector<Ptr> GetList(std::string_view id) const;
};

}  // namespace Zelt::App::Mst::Tables
