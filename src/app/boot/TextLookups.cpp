#include "app/boot/TextLookups.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/text/Language.h"
#include "core/text/PlatformWordUtil.h"
#include "engine/ui/TextLayout.h"
#include "master/records/MasterLanguage.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App {
namespace {

// The names a player reads as one word, in the current language: characters and enemies, cards,
// charms and their abilities, special cards, statuses and the keywords the cards and charms explain.
std::vector<std::string> NamesOfCurrentLanguage() {
    std::vector<std::string> names;
    const auto add = [&names](const Mst::MstString& name) {
        if (!name.View().empty()) names.emplace_back(name.View());
    };
    const auto glossary = Mst::MstMemoryManager::Glossary();
    const auto addKeywords = [&](const std::vector<std::string>& ids) {
        for (const std::string& id : ids)
            if (const auto& row = glossary->FindByMasterID(id)) add(row->Name());
    };
    // A card's text names its character ("each of Broch's cards"): split at a line's end, the name
    // read as two.
    if (auto table = Mst::MstMemoryManager::Character())
        for (const auto& character : table->All()) add(character->Name());
    if (auto table = Mst::MstMemoryManager::Enemy())
        for (const auto& enemy : table->All()) add(enemy->Name());
    if (auto table = Mst::MstMemoryManager::CardLevel())
        for (const auto& level : table->All()) add(level->Name());
    if (auto table = Mst::MstMemoryManager::CardAbility())
        for (const auto& ability : table->All()) addKeywords(ability->GetCommentaryGlossaryIDs());
    if (auto table = Mst::MstMemoryManager::Charm())
        for (const auto& charm : table->All()) add(charm->Name());
    if (auto table = Mst::MstMemoryManager::CharmAbility()) {
        for (const auto& ability : table->All()) {
            add(ability->Name());
            addKeywords(ability->GetCommentaryGlossaryIDs());
        }
    }
    if (auto table = Mst::MstMemoryManager::SpecialCard())
        for (const auto& card : table->All()) add(card->Name());
    if (auto table = Mst::MstMemoryManager::Buff())
        for (const auto& buff : table->All()) add(buff->BuffTypeName());
    return names;
}

// The words of the glossary and language last asked for: every layout asks, so a lookup compares a
// pointer and a short name, and the list is made again only when the database or the language changed.
struct LayoutWords {
    std::shared_ptr<const Mst::Tables::GlossaryTable> glossary;  // held, so no later table takes its address
    std::string language;
    std::shared_ptr<const Engine::Ui::UnbrokenWords> words;
};

LayoutWords& CurrentLayoutWords() {
    static LayoutWords words;
    return words;
}

std::shared_ptr<const Engine::Ui::UnbrokenWords> LayoutWordsOfCurrentLanguage() {
    LayoutWords& current = CurrentLayoutWords();
    const auto* glossary = Mst::MstMemoryManager::Peek<Mst::Tables::GlossaryTable>();
    if (!glossary) return nullptr;
    // The language the glossary rows follow.
    std::string language = Mst::MasterLanguage::CurrentKey();
    if (!current.words || glossary != current.glossary.get() || language != current.language) {
        current.glossary = Mst::MstMemoryManager::Glossary();
        current.language = std::move(language);
        current.words = std::make_shared<const Engine::Ui::UnbrokenWords>(NamesOfCurrentLanguage());
    }
    return current.words;
}

}  // namespace

void InstallTextLookups() {
    Mst::MasterLanguage::SetProvider(&Language::CurrentLanguageName);
    PlatformWord::PlatformWordUtil::SetGlossaryLookup(
        [](const std::string& id) -> std::optional<std::string> {
            auto glossary = Mst::MstMemoryManager::Glossary();
            std::shared_ptr<const Mst::Class::Glossary> row;
            if (!glossary || !glossary->TryFindByMasterID(id, row)) return std::nullopt;
            return std::string(row->Text().View());
        });
    Engine::Ui::SetUnbrokenWordsSource(&LayoutWordsOfCurrentLanguage);
}

void ResetTextLookups() {
    Engine::Ui::SetUnbrokenWordsSource(nullptr);
    CurrentLayoutWords() = {};
    PlatformWord::PlatformWordUtil::SetGlossaryLookup(nullptr);
    Mst::MasterLanguage::ResetProvider();
}

}  // namespace Zelt::App
