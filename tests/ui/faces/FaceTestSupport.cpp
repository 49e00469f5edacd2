/*
 * Builds a small test world from plain specs and tears it down again. Publish walks each spec list
 * once and writes it in two directions: rows for the in-memory tables, which are sorted and
 * installed as the global database at the end, and entries appended to the fake master behind the
 * save records. The fixture's constructor installs that fake while it is still empty, so a test
 * fills its world first and then calls Publish before it reads any card. Both masters, the
 * language provider and the log sink are global state, which the destructor puts back.
 */
#include "ui/faces/FaceTestSupport.h"

#include "master/db/KeyIndexImpl.h"

namespace Zelt::App::UI::Testing {

// Appends to the fake and never clears it, so a second call on the same fake would enter the same
// rows twice. The database, by contrast, is built anew and replaced.
void FaceWorld::Publish(Save::Test::FakeMaster& fake) {
    using namespace Mst;
    using namespace Mst::Class;
    auto slots = Mst::Testing::EmptyTableSlots();
    std::vector<Card::Fields> cardRows;
    std::vector<CardAbility::Fields> abilityRows;
    std::vector<Glossary::Fields> glossaryRows;
    for (const auto& card : cards) {
        Card::Fields f{};
        f.ID = card.id;
        f.Category = card.category;
        f.Rarity = card.rarity;
        f.Image = "Cards/" + card.id + ".png";
        f.UnlockCondition = Card::CardUnlockCondition::Invalid;
        cardRows.push_back(f);
        fake.cards.push_back({card.id, static_cast<int>(card.category), card.rarity, -1, ""});
        for (std::size_t i = 0; i < card.levels.size(); ++i) {
            const auto& level = card.levels[i];
            // Levels count from 1 while the index counts from 0: the second level of card "slash"
            // gets "slash_2", with its texts under "slash_2_text" and "slash_2_battle". Levels go
            // to the fake alone; no level table is filled below.
            const std::string levelID = card.id + "_" + std::to_string(i + 1);
            fake.cardLevels.push_back({card.id, static_cast<int>(i + 1), level.cost, level.abilities, levelID,
                                       levelID + "_text", levelID + "_battle", ""});
            fake.glossaryNames[levelID] = level.name;
            fake.glossaryTexts[levelID + "_text"] = level.text;
            // A level without a battle text of its own shows its ordinary text in battle too.
            fake.glossaryTexts[levelID + "_battle"] = level.battleText.empty() ? level.text : level.battleText;
        }
        // A key that already resolves is left alone, so a picture registered before keeps its
        // builder. The same guard stands before every registration below.
        if (!Engine::Stowage::Locate<Engine::Asset>(cardRows.back().Image.View()))
            Engine::Stowage::RegisterBuilder<PictureAsset>(cardRows.back().Image.Str(),
                                                           [] { return std::make_shared<PictureAsset>(); });
    }
    for (const auto& a : abilities) {
        CardAbility::Fields f{};
        f.ID = a.id;
        f.AbilityType = a.type;
        f.EffectValue = a.value;
        f.Life = a.life;
        f.Target = static_cast<CardAbility::CardAbilityTarget>(a.target);
        f.CommentaryGlossaryID = a.commentary;
        abilityRows.push_back(f);
        fake.cardAbilities.push_back({a.id, static_cast<int>(a.type), 0, a.target, a.value, a.commentary, ""});
    }
    std::vector<SpecialCard::Fields> specialRows;
    for (const auto& sp : specials) {
        SpecialCard::Fields f{};
        f.ID = sp.id;
        f.Image = "Special/" + sp.id + ".png";
        f.IconAddress = "Icons/" + sp.id + ".png";
        f.Background = sp.background;
        f.TextGlossarySummonID = sp.id + "_summon";
        f.UnlockType = SpecialCard::SpecialCardUnlockType::Invalid;
        specialRows.push_back(f);
        // The summon ID must match the one in the table row and the text key below. The passive ID
        // is set only here, not in the table row.
        fake.specialCards.push_back({sp.id, "", sp.background, sp.id + "_summon", sp.id + "_passive", 2});
        fake.glossaryNames[sp.id] = sp.name;
        fake.glossaryTexts[sp.id + "_summon"] = sp.name + "を呼ぶ";
        fake.glossaryTexts[sp.id + "_passive"] = sp.name + "がいる間";
        for (const auto& key : {f.Image.Str(), f.IconAddress.Str()})
            if (!Engine::Stowage::Locate<Engine::Asset>(key))
                Engine::Stowage::RegisterBuilder<PictureAsset>(key, [] { return std::make_shared<PictureAsset>(); });
    }
    std::vector<Charm::Fields> charmRows;
    for (const auto& id : charms) {
        Charm::Fields f{};
        f.ID = id;
        f.Image = "Charms/" + id + ".png";
        f.UnlockCondition = Charm::CharmUnlockCondition::Invalid;
        charmRows.push_back(f);
        fake.charms.push_back({id, "", "", -1});
        if (!Engine::Stowage::Locate<Engine::Asset>(f.Image.Str()))
            Engine::Stowage::RegisterBuilder<PictureAsset>(f.Image.Str(), [] { return std::make_shared<PictureAsset>(); });
    }
    int n = 0;
    for (const auto& g : glossary) {
        // The counter starts at 1000 so that IDs keep four digits and sort as strings in the order
        // they were written: "g1001", "g1002", up to "g9999". Counting from 1 would put "g10"
        // before "g2".
        glossaryRows.push_back({"g" + std::to_string(1000 + ++n), g.masterID, "ja", g.name, g.text, g.icon});
        fake.glossaryNames[g.masterID] = g.name;
        fake.glossaryTexts[g.masterID] = g.text;
        if (!g.icon.empty() && !Engine::Stowage::Locate<Engine::Asset>(g.icon))
            Engine::Stowage::RegisterBuilder<PictureAsset>(g.icon, [] { return std::make_shared<PictureAsset>(); });
    }
    // Tables hold their rows sorted by primary key.
    auto byID = [](const auto& a, const auto& b) { return a.ID < b.ID; };
    std::sort(cardRows.begin(), cardRows.end(), byID);
    std::sort(abilityRows.begin(), abilityRows.end(), byID);
    std::sort(glossaryRows.begin(), glossaryRows.end(), byID);
    // Groups, like the dialogs and their buttons below, are already table rows, so the world's own
    // list is sorted in place and its order changes for the caller.
    std::sort(groups.begin(), groups.end(), byID);
    std::sort(specialRows.begin(), specialRows.end(), byID);
    std::sort(charmRows.begin(), charmRows.end(), byID);
    slots[*TableSlot("SpecialCard")] = Mst::Testing::MakeTable<Tables::SpecialCardTable>(specialRows);
    slots[*TableSlot("Charm")] = Mst::Testing::MakeTable<Tables::CharmTable>(charmRows);
    slots[*TableSlot("Card")] = Mst::Testing::MakeTable<Tables::CardTable>(cardRows);
    slots[*TableSlot("CardAbility")] = Mst::Testing::MakeTable<Tables::CardAbilityTable>(abilityRows);
    slots[*TableSlot("Glossary")] = Mst::Testing::MakeTable<Tables::GlossaryTable>(glossaryRows);
    std::sort(dialogs.begin(), dialogs.end(), byID);
    std::sort(dialogButtons.begin(), dialogButtons.end(), byID);
    slots[*TableSlot("Dialog")] = Mst::Testing::MakeTable<Tables::DialogTable>(dialogs);
    slots[*TableSlot("DialogButton")] = Mst::Testing::MakeTable<Tables::DialogButtonTable>(dialogButtons);
    slots[*TableSlot("SpecialCardGroup")] = Mst::Testing::MakeTable<Tables::SpecialCardGroupTable>(groups);
    // Must agree with the language written into the glossary rows above, which exist in "ja" only.
    MasterLanguage::SetProvider([] { return std::string("ja"); });
    // Comes last because it moves the slots away: a table assigned after this would not reach the
    // database.
    MstMemoryManager::Instance().SetDatabase(std::make_shared<const MemoryDatabase>(std::move(slots)));
}

FaceFixture::FaceFixture() {
    m_master = std::make_shared<Save::Test::FakeMaster>();
    // The global and m_master share one object, so rows that Publish adds later are seen through
    // the global without setting it again.
    Save::Parameter::SaveMaster::Set(m_master);
    Save::UserData::ResetInstance();
    DeckTemplates::Register();
    // The log gets a bare pointer to a member, so the destructor has to take it out before the
    // member dies.
    Engine::Log::AddSink(&sink);
    canvas = &Engine::SceneNode::CreateUi("Canvas");
    canvas->AddComponent<Engine::Ui::Canvas>();
}

// The body runs before the members are destroyed, so the sink and the fake are still alive while
// the globals let go of them. It also holds for a test that never published.
FaceFixture::~FaceFixture() {
    Engine::Log::RemoveSink(&sink);
    Save::UserData::ResetInstance();
    Save::Parameter::SaveMaster::ResetToDefault();
    Mst::MasterLanguage::ResetProvider();
    Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
}

}  // namespace Zelt::App::UI::Testing
