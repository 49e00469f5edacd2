#pragma once
// The deck window: one reusable modal grid of card buttons to browse a deck or pile, or to pick cards
// from it. It never changes saved data; a pick returns the ticked buttons and the caller acts on them.

#include <array>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/locale/LocalizedString.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "save/records/CardData.h"
#include "ui/faces/CommonCardUIImage.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::App::UI {

class DeckCardEnhanceWindow;
class DeckCardRemoveWindow;

enum class DeckWindowTitleType : std::int32_t {
    BattleDeck = 0,
    BattleCemetery = 1,
    BattleExclude = 2,
    MenuDeck = 3,
    CardLevelUp = 4,
    CardSelect = 5,
    CardRemove = 6,
};

struct PositionIndex {
    int x = 0;
    int y = 0;
    bool operator==(const PositionIndex&) const = default;
};

class DeckCardUI : public CommonCardUISelectableButton {
public:
    static constexpr bool kCloneable = false;

    void SetCheckMarkObject(Engine::SceneNode* node) { m_checkMark = node; }
    bool CheckMark() const { return m_checkMark && m_checkMark->ActiveSelf(); }
    void SetCheckMark(bool value) {
        if (Engine::SceneNode* node = m_checkMark.Get()) node->SetActive(value);
    }
    PositionIndex GetPositionIndex() const { return m_positionIndex; }
    int Index() const { return m_index; }
    bool CompairIndex(int x, int y) const { return m_positionIndex == PositionIndex{x, y}; }
    Engine::Task<> SetupTask(CardDataPtr card, int index, PositionIndex position);

private:
    Engine::Handle<Engine::SceneNode> m_checkMark;
    PositionIndex m_positionIndex;
    int m_index = 0;
};

class DeckCardSelector : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    using Predicate = std::function<bool(DeckCardUI*)>;

    void SetCloseButton(SelectableButton* button) { m_closeButton = button; }
    SelectableButton* GetCloseButton() const { return m_closeButton.Get(); }
    bool CloseButtonEnable() const;
    void SetCloseButtonEnable(bool value);

    int MaxSelectCount() const { return m_maxSelectCount; }
    void SetMaxSelectCount(int value) { m_maxSelectCount = value; }
    const Predicate& SelectPredicate() const { return m_selectPredicate; }
    void SetSelectPredicate(Predicate predicate) { m_selectPredicate = std::move(predicate); }
    // The ticked buttons in tick order (the list itself).
    const std::list<DeckCardUI*>& SelectedCardUIs() const { return m_selected; }

    void Clear();
    void SelectChanged(DeckCardUI* card);
    Engine::Task<> OnCloseButtonSubmitTask(Engine::CancellationToken ct);
    // 0 once the ticked count reaches the maximum (checked once per frame), 1 when the close button is
    // submitted first.
    Engine::Task<int> OnSelectedOrCloseAsync(Engine::CancellationToken ct);

protected:
    void OnDestroy() override { m_selected.clear(); }

private:
    Engine::Handle<SelectableButton> m_closeButton;
    int m_maxSelectCount = 1;
    std::list<DeckCardUI*> m_selected;
    Predicate m_selectPredicate;
};

class DeckWindowScroller : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetScrollArea(Engine::Ui::ScrollRect* area) { m_scrollArea = area; }
    Engine::Ui::ScrollRect* ScrollArea() const { return m_scrollArea.Get(); }
    // Remembers the focused card and scrolls it into the view when it lies outside it.
    void FocusItemToScrollVertical(Engine::RectTransform* focused);
    Engine::RectTransform* CurrentFocused() const { return m_current.Get(); }
    [[nodiscard]] Engine::Subscription Scroll(const Engine::Observable<float>& values);

private:
    Engine::Handle<Engine::Ui::ScrollRect> m_scrollArea;
    float m_scrollSpeed = 1.0f;
    float m_scrollOffset = 50.0f;
    Engine::Handle<Engine::RectTransform> m_current;
};

class DeckWindowTitleArea : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr int k_titleCount = 7;
    void SetTitleText(Engine::Ui::Text* text) { m_titleText = text; }
    void SetTitleString(DeckWindowTitleType type, std::shared_ptr<const Engine::LocalizedStringReference> text);
    // An unknown type or an unset string leaves the title as it was.
    void SetTitle(DeckWindowTitleType type);
    std::string TitleText() const { return m_titleText ? m_titleText->GetText() : std::string(); }

private:
    Engine::Handle<Engine::Ui::Text> m_titleText;
    std::array<std::shared_ptr<const Engine::LocalizedStringReference>, k_titleCount> m_titles;
};

class DeckWindow : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_actionMapName = "DeckUI";

    struct Parts {
        Engine::SceneNode* root = nullptr;
        SelectableUIGroup* selectableUIGroup = nullptr;
        std::string cardButtonTemplateKey;
        Engine::RectTransform* content = nullptr;
        Engine::Ui::GridLayoutGroup* grid = nullptr;
        DeckCardSelector* deckCardSelector = nullptr;
        DeckWindowScroller* scroller = nullptr;
        DeckCardEnhanceWindow* cardEnhanceWindow = nullptr;
        DeckCardRemoveWindow* cardRemoveWindow = nullptr;
        DeckWindowTitleArea* titleArea = nullptr;
        Engine::SceneNode* emptyMessage = nullptr;  // shown while the list has no card
    };
    void SetParts(const Parts& parts);

    // On the run deck, in its stored order.
    Engine::Task<> OpenTask(DeckWindowTitleType titleType, bool isCloseButtonActive);
    Engine::Task<> OpenTask(DeckWindowTitleType titleType, std::vector<CardDataPtr> cards, bool isCloseButtonActive);
    Engine::Task<> WaitCloseTask(Engine::CancellationToken ct = {});
    // The ticked buttons in tick order, or nullopt when the close button ended the pick.
    Engine::Task<std::optional<std::vector<DeckCardUI*>>> WaitSelectCardUITask(int count,
                                                                              DeckCardSelector::Predicate filter,
                                                                              Engine::CancellationToken ct = {});
    Engine::Task<> CloseTask();
    void SetRootActive(bool value);

    std::vector<DeckCardUI*> CardUIList() const;
    int ColumnCount() const;
    DeckCardEnhanceWindow* CardEnhanceWindow() const { return m_cardEnhanceWindow.Get(); }
    DeckCardRemoveWindow* CardRemoveWindow() const { return m_cardRemoveWindow.Get(); }
    DeckCardSelector* Selector() const { return m_deckCardSelector.Get(); }
    SelectableUIGroup* Group() const { return m_selectableUIGroup.Get(); }
    DeckWindowTitleArea* TitleArea() const { return m_deckWindowTitleArea.Get(); }
    // The first card at that grid position.
    DeckCardUI* FindCard(int x, int y) const;

protected:
    void Awake() override;

private:
    Engine::Task<> InitializeTask(std::vector<CardDataPtr> cards);
    Engine::Task<DeckCardUI*> CreateCardTask(CardDataPtr card, int index);
    void Clear();
    void SetButtonLinks();
    // Steps 2 to 5 of both waits: the frame wait, then the input bindings under the window's map.
    Engine::Task<> RunWithInput(Engine::CancellationToken ct, std::function<Engine::Task<>(Engine::CancellationToken)> body);

    Engine::Handle<Engine::SceneNode> m_root;
    Engine::Handle<SelectableUIGroup> m_selectableUIGroup;
    std::string m_cardButtonTemplateKey;
    Engine::Handle<Engine::RectTransform> m_content;
    Engine::Handle<Engine::Ui::GridLayoutGroup> m_grid;
    Engine::Handle<DeckCardSelector> m_deckCardSelector;
    Engine::Handle<DeckWindowScroller> m_scroller;
    Engine::Handle<DeckCardEnhanceWindow> m_cardEnhanceWindow;
    Engine::Handle<DeckCardRemoveWindow> m_cardRemoveWindow;
    Engine::Handle<DeckWindowTitleArea> m_deckWindowTitleArea;
    Engine::Handle<Engine::SceneNode> m_emptyMessage;
    std::vector<Engine::Handle<DeckCardUI>> m_cardUIList;
};

}  // namespace Zelt::App::UI
