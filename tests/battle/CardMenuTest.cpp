#include <gtest/gtest.h>

#include <typeindex>
#include <vector>

#include "CardFlowSupport.h"

namespace Zelt::App::Battle::Testing {
namespace {

class CardMenuTest : public CardFlowTest {};

template <class TMenu>
void ExpectTheMenuWaitsForItsView(CardFlowTest& test, BattleActionContext& context, Engine::Test::TestApp& app) {
    auto* menu = context.GetAction<TMenu>();
    ASSERT_NE(menu, nullptr);
    ITaskHandler* handle = nullptr;
    auto sub = menu->OnShowCardMenuAsObservable().Subscribe([&](ITaskHandler* h) { handle = h; });
    auto task = menu->ShowAsync();
    ASSERT_NE(handle, nullptr);
    app.StepFrames(5);
    EXPECT_FALSE(task.IsDone()) << "the list stays open until its view closes it";
    handle->DoComplete();
    app.StepFrames(1);
    EXPECT_TRUE(task.IsDone());
    (void)test;
}

// The piles are empty: every menu still hands its view a handle and waits for it.
TEST_F(CardMenuTest, EveryMenuWaitsForItsViewEvenOverAnEmptyPile) {
    RegisterCardActions();
    views.reset();  // the test plays the views
    ExpectTheMenuWaitsForItsView<CardDeckMenuAction>(*this, *context, app);
    ExpectTheMenuWaitsForItsView<CardCemeteryMenuAction>(*this, *context, app);
    ExpectTheMenuWaitsForItsView<CardExcludeMenuAction>(*this, *context, app);
    ExpectTheMenuWaitsForItsView<CardAssignmentMenuAction>(*this, *context, app);
    ExpectTheMenuWaitsForItsView<CardDeckSearchMenuAction>(*this, *context, app);
    EXPECT_TRUE(app.Log().Contains("<color=green>カード一覧を表示</color>"));
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
}

TEST_F(CardMenuTest, AnOpenMenuEndsSilentlyWithTheBattle) {
    RegisterCardActions();
    views.reset();
    ITaskHandler* handle = nullptr;
    auto sub = Action<CardDeckMenuAction>().OnShowCardMenuAsObservable().Subscribe([&](ITaskHandler* h) { handle = h; });
    auto task = Action<CardDeckMenuAction>().ShowAsync();
    scene.Cancel();
    app.StepFrames(1);
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Status(), Engine::TaskStatus::Canceled);
    // The view closes its list all the same, and the handle goes back.
    ASSERT_NE(handle, nullptr);
    handle->DoComplete();
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
}

TEST_F(CardMenuTest, TheSearchKeepsItsCountAndPicksAndTheScrollNamesItsSender) {
    RegisterCardActions();
    auto& search = Action<CardDeckSearchMenuAction>();
    search.SetSearchCount(2);
    EXPECT_EQ(search.SearchCount(), 2);
    EXPECT_TRUE(search.SelectCards().empty());

    std::vector<std::pair<std::type_index, float>> scrolls;
    auto sub = Action<CardScrollAction>().OnScrollVerticalAsObservable().Subscribe(
        [&](const CardScrollAction::ScrollEvent& e) { scrolls.push_back(e); });
    Action<CardScrollAction>().ScrollVertical(typeid(CardDeckMenuAction), -0.5f);
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_EQ(scrolls[0].first, std::type_index(typeid(CardDeckMenuAction)));
    EXPECT_EQ(scrolls[0].second, -0.5f);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
