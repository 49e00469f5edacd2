/*
 * Checks what the battle shows the player and how its views find one another. Notices go from
 * CommunicationAction to a display double that records each request and leaves its task open, so a
 * test can look at the state while a notice is up and then finish it by hand. The view test joins
 * a publishing and a subscribing registry through one shared context, with setup before
 * registration. The HUD decision is called as a plain function with no fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/view/HeadlessViewSet.h"
#include "battle/view/ViewContract.h"
#include "engine/task/TaskCompletionSource.h"
#include "master/records/MasterLanguage.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::Battle::Testing {
namespace {

using namespace Mst::Class;
using namespace Mst::Tables;
using Mst::Testing::MakeTable;

// Takes the place of a real notice display. A call records its arguments and returns a task that
// stays open until the test completes pending. Each call replaces pending, so a test can finish
// only the latest notice through it.
class RecordingDisplay final : public INoticeDisplay {
public:
    struct Notice {
        std::string icon, text;
        float seconds;
        std::string se;
        bool operator==(const Notice&) const = default;
    };
    Engine::Task<> ExecuteTask(std::string icon, std::string text, float seconds, std::string se) override {
        notices.push_back({icon, text, seconds, se});
        pending = Engine::TaskCompletionSource<>();
        return pending.Task();
    }
    std::vector<Notice> notices;
    Engine::TaskCompletionSource<> pending;
};

class CommunicationTest : public BattleTest {
protected:
    CommunicationTest() {
        Mst::MasterLanguage::SetProvider([] { return std::string("ja"); });
        auto slots = Mst::Testing::EmptyTableSlots();
        // The rows cover two energy cases: tirwen has both a line and a character icon, while
        // nobody has a line but no Character row, so its notice appears with an empty icon.
        // HasSealing has no row at all.
        slots[*Mst::TableSlot("Glossary")] = MakeTable<GlossaryTable>({
            {"g1", "Notif_BattleNotEnergy_tirwen", "ja", "", "エネルギーが足りない", ""},
            {"g2", "Notif_BattleNotEnergy_nobody", "ja", "", "足りない", ""},
        });
        Character::Fields tirwen{};
        tirwen.ID = "tirwen";
        tirwen.Icon = "Chara/Icon/tirwen";
        slots[*Mst::TableSlot("Character")] = MakeTable<CharacterTable>({tirwen});
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
        communication = std::make_shared<CommunicationAction>(display);
    }
    // The provider is set through a static call and would outlive the fixture, so it is cleared
    // for the tests that follow.
    ~CommunicationTest() override { Mst::MasterLanguage::ResetProvider(); }

    std::shared_ptr<RecordingDisplay> display = std::make_shared<RecordingDisplay>();
    std::shared_ptr<CommunicationAction> communication;
};

TEST_F(CommunicationTest, KeyNoticesAreTheCharactersLineWithItsIcon) {
    Save::UserData::Instance().Map().Data()->SetPlayableCharacterID("tirwen");
    communication->Show(CommunicationAction::k_NotEnergy);
    communication->Show(CommunicationAction::k_HasSealing);  // no line: nothing shown
    Save::UserData::Instance().Map().Data()->SetPlayableCharacterID("nobody");
    communication->Show(CommunicationAction::k_NotEnergy);
    std::vector<RecordingDisplay::Notice> expected{
        {"Chara/Icon/tirwen", "エネルギーが足りない", 3.0f, "se_sys_Negative"},
        {"", "足りない", 3.0f, "se_sys_Negative"},
    };
    EXPECT_EQ(display->notices, expected);
}

TEST_F(CommunicationTest, AnAbilityNoticeIsCurrentWhileItIsShown) {
    auto data = std::make_shared<CardAbilityReactionData>(nullptr, "", "", "icon", "text", -1, "");
    std::vector<std::shared_ptr<CardAbilityReactionData>> started;
    auto sub = communication->OnCardAbilityShowAsObservable().Subscribe([&](const auto& d) { started.push_back(d); });
    // ShowTask runs straight through to the display's open task before it returns, so the current
    // data, the event and the notice can be checked at once.
    auto task = communication->ShowTask(data);
    EXPECT_EQ(communication->CurrentShowAbilityReactionData(), data);
    EXPECT_EQ(started, std::vector<std::shared_ptr<CardAbilityReactionData>>{data});
    EXPECT_EQ(display->notices.back().se, "se_sys_SupportInvoke");
    // Completing the display's task resumes ShowTask within this call; by the time it is done the
    // current data is cleared.
    display->pending.TrySetResult();
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(communication->CurrentShowAbilityReactionData(), nullptr);
}

class FakeTokenView final : public View::Helper::IManageableView {
public:
    explicit FakeTokenView(std::string guid) : m_guid(std::move(guid)) {}
    const std::string& Guid() const override { return m_guid; }
    void SetMessage(View::Helper::CollectionReactionType type) override { m_message = type; }
    View::Helper::CollectionReactionType Message() const override { return m_message; }

private:
    std::string m_guid;
    View::Helper::CollectionReactionType m_message = View::Helper::CollectionReactionType::Invalid;
};

using Registry = View::Helper::ManagedView<FakeTokenView>;
class FieldRegistry final : public Registry::Publisher {
protected:
    void SetupView(IManageableBattleAction&) override {}
};
// Logs additions as + and removals as - in arrival order, then hands the view to the base handler
// so that the registry's own handling still takes place.
class NumbersRegistry final : public Registry::Subscriber {
public:
    std::vector<std::string> seen;

protected:
    void SetupView(IManageableBattleAction&) override {}
    void OnAddView(FakeTokenView* view) override {
        seen.push_back("+" + view->Guid());
        Subscriber::OnAddView(view);
    }
    void OnRemovedView(FakeTokenView* view) override {
        seen.push_back("-" + view->Guid());
        Subscriber::OnRemovedView(view);
    }
};

TEST_F(CommunicationTest, RegisteredViewsReachEverySubscriberByGuid) {
    auto& c = MakeContext();
    FieldRegistry field;
    NumbersRegistry numbers;
    FakeTokenView* found = nullptr;
    EXPECT_FALSE(numbers.TryGetView("a", found));
    // Both registries are set up on the same context, which is the only thing that links field to
    // numbers.
    field.Setup(c);
    numbers.Setup(c);
    FakeTokenView a("a"), b("b");
    field.Register(&a);
    field.Register(&b);
    EXPECT_TRUE(numbers.TryGetView("a", found));
    EXPECT_EQ(found, &a);
    field.Unregister("a");
    EXPECT_EQ(a.Message(), View::Helper::CollectionReactionType::Removed);
    EXPECT_FALSE(numbers.TryGetView("a", found));
    EXPECT_TRUE(numbers.TryGetView("b", found));
    EXPECT_EQ(numbers.seen, (std::vector<std::string>{"+a", "+b", "-a"}));
}

// The third argument says whether the part is active; an inactive part does not react even to All.
// The data's show flag does not decide the answer: hiding Default still returns true for Energy,
// because a part has to react to a hide as well.
TEST(HudDecision, APartReactsWhenActiveAndNamed) {
    using View::Helper::ShouldHUDChange;
    EXPECT_TRUE(ShouldHUDChange(HUDChangeData(HUDType::All, true), HUDType::PartnerDamagedEffect, true));
    EXPECT_FALSE(ShouldHUDChange(HUDChangeData(HUDType::Default, true), HUDType::PartnerDamagedEffect, true));
    EXPECT_TRUE(ShouldHUDChange(HUDChangeData(HUDType::Default, false), HUDType::Energy, true));
    EXPECT_FALSE(ShouldHUDChange(HUDChangeData(HUDType::CardHand, false), HUDType::CardDeck, true));
    EXPECT_FALSE(ShouldHUDChange(HUDChangeData(HUDType::All, true), HUDType::Energy, false));
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
