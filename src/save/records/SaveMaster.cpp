#include "save/records/SaveMaster.h"

#include "master/records/Glossary.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Setting.h"

namespace Zelt::App::Save::Parameter {

namespace {

class DatabaseSaveMaster final : public ISaveMaster {
public:
    int SettingInt(std::string_view key, int defaultValue) const override {
        auto& manager = Mst::MstMemoryManager::Instance();
        if (!manager.IsDatabaseAvailable()) return defaultValue;
        auto table = Mst::MstMemoryManager::Setting();
        return table ? table->GetData<int>(key, defaultValue) : defaultValue;
    }
    std::optional<std::string> GlossaryName(std::string_view masterID) const override {
        auto row = Find(masterID);
        if (!row) return std::nullopt;
        return row->Name().Str();
    }
    std::optional<std::string> GlossaryText(std::string_view masterID) const override {
        auto row = Find(masterID);
        if (!row) return std::nullopt;
        return row->Text().Str();
    }

private:
    static Mst::Tables::GlossaryTable::Ptr Find(std::string_view masterID) {
        if (!Mst::MstMemoryManager::Instance().IsDatabaseAvailable()) return nullptr;
        auto table = Mst::MstMemoryManager::Glossary();
        return table ? table->FindByMasterID(masterID) : nullptr;
    }
};

std::shared_ptr<const ISaveMaster>& Current() {
    static std::shared_ptr<const ISaveMaster> master = std::make_shared<DatabaseSaveMaster>();
    return master;
}

template <class Row>
std::optional<Row> FindById(const std::vector<Row>& rows, std::string_view id) {
    for (const auto& row : rows)
        if (row.id == id) return row;
    return std::nullopt;
}

}  // namespace

const ISaveMaster& SaveMaster::Get() { return *Current(); }
void SaveMaster::Set(std::shared_ptr<const ISaveMaster> master) {
    if (master) Current() = std::move(master);
}
void SaveMaster::ResetToDefault() { Current() = std::make_shared<DatabaseSaveMaster>(); }

std::optional<MstCharacterRow> ISaveMaster::FindCharacter(std::string_view id) const {
    return FindById(Characters(), id);
}
std::optional<MstCostumeRow> ISaveMaster::FindCostume(std::string_view id) const { return FindById(Costumes(), id); }
std::optional<MstStyleLevelRow> ISaveMaster::FindStyleLevel(std::string_view id) const {
    return FindById(StyleLevels(), id);
}
std::optional<MstCardRow> ISaveMaster::FindCard(std::string_view id) const { return FindById(Cards(), id); }
std::optional<MstCharmRow> ISaveMaster::FindCharm(std::string_view id) const { return FindById(Charms(), id); }

std::string ISaveMaster::DefaultCharacterID() const {
    std::optional<MstCharacterRow> best;
    for (const auto& row : Characters())
        if (row.unlockType == 0 && (!best || row.order < best->order)) best = row;
    return best ? best->id : std::string();
}

std::vector<std::string> SplitIDs(std::string_view list) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        if (end > start) parts.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace Zelt::App::Save::Parameter
