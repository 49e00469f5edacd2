#pragma once
// Pile menus: each asks its pile's view to list the pile's cards and waits until the player closes
// the list. The scroll action forwards vertical scroll input to the card views.

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "battle/flow/IAction.h"
#include "battle/flow/ITaskHandler.h"
#include "engine/rx/Subject.h"
#include "engine/task/Task.h"

namespace Zelt::App::UI {
class DeckCardUI;
}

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

// The deck listed for picking: the searching ability sets the count, the view the picked cards.
class CardDeckSearchMenuAction final : public CardMenuActionBase {
public:
    using CardMenuActionBase::CardMenuActionBase;

    int SearchCount() const { return m_searchCount; }
    void SetSearchCount(int count) { m_searchCount = count; }
    const std::vector<UI::DeckCardUI*>& SelectCards() const { return m_selectCards; }
    void SetSelectCards(std::vector<UI::DeckCardUI*> selectCards) { m_selectCards = std::move(selectCards); }

private:
    int m_searchCount = 0;
    std::vector<UI::DeckCardUI*> m_selectCards;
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
