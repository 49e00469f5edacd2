#pragma once
// Pile menus: each asks its pile's view to list the pile's cards and waits until the player closes
// the list. The scroll action forwards vertical scroll input to the card views.

#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"
#include "battle/tokens/ITaskHandler.h"
#include "engine/rx/Subject.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;

class CardMenuActionBase : public IAction<BattleActionContext> {
public:
    explicit CardMenuActionBase(BattleActionContext& context) : m_context(&context) {}

    // Completes when the pile's view completes the handle, even for an empty pile.
    Engine::Task<> ShowAsync();
    Engine::Observable<ITaskHandler*> OnShowCardMenuAsObservable() const { return m_onShow.AsObservable(); }

protected:
    BattleActionContext* m_context;

private:
    Engine::Subject<ITaskHandler*> m_onShow;
};

class CardDeckMenuAction final : public CardMenuActionBase {
public:
    using CardMenuActionBase::CardMenuActionBase;
};

class CardCemeteryMenuAction final : public CardMenuActionBase {
public:
    using CardMenuActionBase::CardMenuActionBase;
};

class CardExcludeMenuAction final : public CardMenuActionBase {
public:
    using CardMenuActionBase::CardMenuActionBase;
};

class CardAssignmentMenuAction final : public CardMenuActionBase {
public:
    using CardMenuActionBase::CardMenuActionBase;
};

// The deck listed for picking. The searching ability opens the search with its count; the pick is
// the battle's own: the player makes it through the view (which only shows the deck and submits), and
// where nothing shows it (headless, tools) the chooser decides. The picked cards go to the hand.
class CardDeckSearchMenuAction final : public CardMenuActionBase {
public:
    using CardMenuActionBase::CardMenuActionBase;
    // Asked once per search that its view left without a pick.
    using Chooser = std::function<void(CardDeckSearchMenuAction&)>;

    int SearchCount() const { return m_searchCount; }
    void SetSearchCount(int count) { m_searchCount = count; }
    bool IsSearching() const { return m_searching; }
    // The deck's cards the search may take, in pile order.
    std::vector<BattleCardPtr> Candidates() const;
    // Takes up to the count of distinct cards of the deck while the search is open; anything else is
    // refused and nothing is taken (why says it).
    bool Pick(std::vector<BattleCardPtr> cards, std::string* why = nullptr);
    // The view's submit: the deck's cards of these owned cards, in the submit's order.
    bool PickOwned(const std::vector<std::shared_ptr<Save::Parameter::CardData>>& owned);
    const std::vector<BattleCardPtr>& PickedCards() const { return m_picked; }
    void SetChooser(Chooser chooser) { m_chooser = std::move(chooser); }

    // Shows the deck for picking and completes with the pick made (possibly none).
    Engine::Task<> SearchAsync(int count);

private:
    int m_searchCount = 0;
    bool m_searching = false;
    bool m_pickMade = false;
    std::vector<BattleCardPtr> m_picked;
    Chooser m_chooser;
};

class CardScrollAction final : public IAction<BattleActionContext> {
public:
    using ScrollEvent = std::pair<std::type_index, float>;

    explicit CardScrollAction(BattleActionContext& /*context*/) {}

    // senderType is the input layer that received the scroll; each card view reacts only to its own.
    void ScrollVertical(std::type_index senderType, float value) { m_onScrollVertical.OnNext(ScrollEvent(senderType, value)); }
    Engine::Observable<ScrollEvent> OnScrollVerticalAsObservable() const { return m_onScrollVertical.AsObservable(); }

private:
    Engine::Subject<ScrollEvent> m_onScrollVertical;
};

}  // namespace Zelt::App::Battle
