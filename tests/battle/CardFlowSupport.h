/*
 * Builds a battle over small master tables and gives tests shortcuts for making cards, filling
 * piles and waiting for tasks. The constructor installs the tables and a fresh player save in
 * process-wide instances before it creates the context. It registers no actions, so a test calls
 * RegisterCardActions before Action, MakeCard or Fill, which look their actions up in the context.
 * Notices end up in the shared display, where HandMaxNotices counts them. The destructor checks
 * that the pool of task handles has none in use.
 */
#pragma once
// A battle whose card actions are all registered, over small card, costume and style tables, with the
// headless views completing every hand-off and the hand-full notices counted.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/flow/CardMenuActions.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/view/HeadlessViewSet.h"
#include "master/records/MasterLanguage.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::Battle::Testing {

// Stores the notice text and finishes without waiting, so a notice does not hold up the action
// that raised it.
class CountingDisplay final : public INoticeDisplay {
public:
    Engine::Task<> ExecuteTask(std::string, std::string text, float, std::string) override {
        texts.push_back(std::move(text));
        co_return;
    }
    std::vector<std::string> texts;
};

class CardFlowTest : public BattleTest {
protected:
    // The same constant fills the glossary row and is compared in HandMaxNotices, so the two
    // cannot drift apart.
    static constexpr const char* k_handMaxText = "手札がいっぱい";

    CardFlowTest() {
        using namespace Mst::Class;
        using namespace Mst::Tables;
        using Mst::Testing::MakeTable;
        // The glossary row below is a "ja" row, so the language is pinned to match it. The
        // provider is process-wide and is reset in the destructor.
        Mst::MasterLanguage::SetProvider([] { return std::string("ja"); });
        // Starts from empty slots, so tables not filled below have no rows.
        auto slots = Mst::Testing::EmptyTableSlots();
        // Rows in primary-key order: c0001..c0020, then cost3 and unp.
        std::vector<Card::Fields> cards;
        std::vector<CardLevel::Fields> levels;
        // Adds a card together with its single level row. For c0001 that is the row c0001_1 at
        // level 1, so card and level rows stay in step.
        auto add = [&](const std::string& id, int cost, Card::CardCategory category) {
            Card::Fields card{};
            card.ID = id;
            card.Category = category;
            cards.push_back(card);
            levels.push_back({id + "_1", id, 1, cost, "", "", "", ""});
        };
        for (int i = 1; i <= 20; ++i) {
            char id[8];
            std::snprintf(id, sizeof id, "c%04d", i);
            // Odd numbers become attacks and even ones spells: c0001 is an Attack, c0002 a Spell.
            add(id, 1, i % 2 ? Card::CardCategory::Attack : Card::CardCategory::Spell);
        }
        add("cost3", 3, Card::CardCategory::Spell);
        // A cost of -1 marks a card that cannot be played; an overwrite cost must leave it alone.
        add("unp", -1, Card::CardCategory::Spell);
        slots[*Mst::TableSlot("Card")] = MakeTable<CardTable>(cards);
        slots[*Mst::TableSlot("CardLevel")] = MakeTable<CardLevelTable>(levels);
        slots[*Mst::TableSlot("Glossary")] =
            MakeTable<GlossaryTable>({{"g1", "Notif_BattleHandMax_", "ja", "", k_handMaxText, ""}});
        Costume::Fields costume{};
        costume.ID = "costume_tirwen_1";
        slots[*Mst::TableSlot("Costume")] = MakeTable<CostumeTable>({costume});
        slots[*Mst::TableSlot("Style")] =
            MakeTable<StyleTable>({{"s0001", 60, 99, 3, "", ""}, {"s0002", 70, 50, 5, "", ""}});
        // The slots are moved into a constant database here, so each table has to be filled before
        // this line. The context is made afterwards and finds the tables in place.
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
        // The player save is shared by the process. Without fresh data, cards acquired in one test
        // would still be in the book of the next.
        Save::UserData::Instance().Player().SetData(std::make_shared<Save::Parameter::PlayerParameter>());
        MakeContext();
    }
    ~CardFlowTest() override {
        // Every handle handed out was completed: the pool is shared by the whole process.
        EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
        views.reset();
        Mst::MasterLanguage::ResetProvider();
    }

    // Every card action of this battle, then the headless views (completing after delaySec).
    void RegisterCardActions(float delaySec = 0.0f) {
        auto& c = *context;
        // Kept in a local because the discard action below is built on this same object, not on a
        // second cemetery action.
        auto toCemetery = std::make_shared<CardToCemeteryAction>(c, scene.Token());
        c.RegisterRange({
            std::make_shared<CommunicationAction>(display),
            std::make_shared<HUDChangeAction>(c),
            std::make_shared<CardDrawAction>(c),
            std::make_shared<CardDrawMultiAction>(c),
            std::make_shared<CardMakeAction>(c),
            std::make_shared<CardDestroyAction>(c),
            toCemetery,
            std::make_shared<CardToExcludeAction>(c, scene.Token()),
            std::make_shared<CardToAssignmentAction>(c, scene.Token()),
            std::make_shared<CardReplenishAction>(c),
            std::make_shared<CardDeckMenuAction>(c),
            std::make_shared<CardCemeteryMenuAction>(c),
            std::make_shared<CardExcludeMenuAction>(c),
            std::make_shared<CardAssignmentMenuAction>(c),
            std::make_shared<AssignmentToUsedAssignmentAction>(c),
            std::make_shared<CardDiscardAction>(*toCemetery),
            std::make_shared<CardToDeckAction>(c, scene.Token()),
            std::make_shared<CardDeckSearchMenuAction>(c),
            std::make_shared<DeckToHandAction>(c, scene.Token()),
            std::make_shared<CardScrollAction>(c),
        });
        // The views are set up once the actions are registered, and AfterSetupActions runs last,
        // with both in place.
        views = std::make_unique<View::HeadlessViewSet>(View::HeadlessViewSet::Options{.completeDelaySec = delaySec});
        views->Setup(c);
        c.AfterSetupActions();
    }

    // The action must already be registered: the result is dereferenced, and the expectation
    // before it does not stop the test.
    template <class T>
    T& Action() {
        T* action = context->GetAction<T>();
        EXPECT_NE(action, nullptr);
        return *action;
    }

    // Makes a level 1 card that is in no pile. This path does not enter the card in the player's
    // book, so tests can prepare cards and still expect an empty book.
    BattleCardPtr MakeCard(const std::string& id) {
        BattleCardPtr card;
        EXPECT_TRUE(Action<CardMakeAction>().TryMakeInstantBattleCardData(id, 1, card)) << id;
        return card;
    }
    // Cards c0001.. in order onto a pile (the last one on top).
    std::vector<BattleCardPtr> Fill(BattleCardList& pile, int count, int first = 1) {
        std::vector<BattleCardPtr> made;
        for (int i = first; i < first + count; ++i) {
            char id[8];
            // IDs wrap after the twenty table rows: number 21 gives (21 - 1) % 20 + 1 = 1, so
            // c0001 again. A fill of 30 is c0001 to c0020 followed by c0001 to c0010.
            std::snprintf(id, sizeof id, "c%04d", (i - 1) % 20 + 1);
            made.push_back(MakeCard(id));
            pile.Add(made.back());
        }
        return made;
    }
    // Lists the IDs in pile order, with the top card last.
    static std::vector<std::string> Ids(const BattleCardList& pile) {
        std::vector<std::string> ids;
        for (const auto& card : pile) ids.push_back(card->CardData()->CardID());
        return ids;
    }
    int HandMaxNotices() const {
        int count = 0;
        // Counts exact matches with the hand-full text, so other notices do not add to it.
        for (const auto& text : display->texts) count += text == k_handMaxText;
        return count;
    }
    // Runs the frames until the task is done; false when it did not end within maxFrames.
    template <class TTask>
    bool Finish(TTask& task, int maxFrames = 600) {
        return app.StepUntil([&] { return task.IsDone(); }, maxFrames);
    }

    // Shared with the communication action, so the test can still read the texts after the action
    // has written them.
    std::shared_ptr<CountingDisplay> display = std::make_shared<CountingDisplay>();
    std::unique_ptr<View::HeadlessViewSet> views;
};

}  // namespace Zelt::App::Battle::Testing
