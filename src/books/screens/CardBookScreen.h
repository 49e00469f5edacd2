#pragma once
// The card book ("CardBook"): the tab bar with its sort and upgrade controls, the grid of the tab's
// entries, the large picture of the focused entry and the detail of a special card, and the presenter
// that runs them under the action map "Book" and goes back to the home's history menu.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "books/model/BookModels.h"
#include "books/screens/BookScreenKit.h"
#include "core/input/KeyHints.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/Observable.h"
#include "engine/runtime/Signal.h"
#include "engine/scene/Component.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "ui/faces/CharmAndSpecialCardFaces.h"
#include "ui/faces/CommentaryPanel.h"
#include "ui/faces/CommonCardUIImage.h"
#include "ui/faces/ICommentableUI.h"

namespace Zelt::App::Book {

// A grid entry of the card book: a card or a special card and its state.
class BookCardUI : public BookEntryUI {
public:
    const std::string& GetCardID() const { return m_data.CardID; }
    BookCardData::State CardState() const { return m_data.CardState; }
    const BookCardData& Data() const { return m_data; }
    // Shows the entry's cover, or its face at the level (the special-card face on that tab).
    Engine::Task<> SetupTask(BookCardData data, bool isSpecialCard, bool isUpgrade);

private:
    BookCardData m_data;
    Engine::Handle<UI::CommonCardUIImage> m_face;
    Engine::Handle<UI::CommonSpecialCardUIImage> m_specialFace;
    Engine::CancellationTokenSource m_cts;
};

class CardBookMenuView : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    struct Tab {
        Engine::Ui::Button* button = nullptr;
        Engine::Ui::Image* image = nullptr;
        Engine::Ui::Text* text = nullptr;
        Engine::Ui::Text* secretText = nullptr;
    };
    void SetParts(std::vector<Tab> tabs, std::vector<Engine::SceneNode*> sortLabels, Engine::SceneNode* sortTab,
                  Engine::SceneNode* upgradeButton, Engine::Ui::Text* upgradeState, Engine::Ui::Button* sortButton,
                  Engine::Ui::Button* upgrade);
    void SetupTab(const std::vector<bool>& tabActiveList);
    void SwitchTab(int index);
    void SetSortCategory(int index);
    void ShowSortTab(bool isShow);
    void ShowUpgradeButton(bool isShow);
    void SetUpgradeState(bool isUpgrade);
    // The sort captions (text keys, one per sort label) and the upgrade caption name the keys that
    // press them on the device used last.
    void FollowKeys(std::vector<std::string> sortCaptionKeys);
    void ShowKeys(InputManagement::KeyDevice device);
    InputManagement::KeyDevice ShownKeys() const { return m_keys; }
    std::string ShownSortText() const;
    std::string UpgradeStateText() const;
    int SelectTabIndex() const { return m_selectTabIndex; }
    int SortCategoryIndex() const { return m_sortCategoryIndex; }
    bool IsSortTabShown() const;
    bool IsUpgradeButtonShown() const;
    bool IsTabActiveShown(int index) const;
    std::size_t TabCount() const { return m_tabs.size(); }
    Engine::Ui::Button* TabButton(int index) const;
    Engine::Ui::Button* SortButton() const { return m_sortButton.Get(); }
    Engine::Ui::Button* UpgradeButton() const { return m_upgrade.Get(); }

private:
    struct TabHandles {
        Engine::Handle<Engine::Ui::Button> button;
        Engine::Handle<Engine::Ui::Image> image;
        Engine::Handle<Engine::Ui::Text> text, secretText;
    };
    std::vector<TabHandles> m_tabs;
    std::vector<Engine::Handle<Engine::SceneNode>> m_sortCategoryList;
    Engine::Handle<Engine::SceneNode> m_sortTab, m_upgradeNode;
    Engine::Handle<Engine::Ui::Text> m_upgradeState;
    Engine::Handle<Engine::Ui::Button> m_sortButton, m_upgrade;
    int m_sortCategoryIndex = 0;
    int m_selectTabIndex = 0;
    std::vector<std::string> m_sortCaptionKeys;
    bool m_isUpgrade = false;
    InputManagement::KeyDevice m_keys = InputManagement::KeyDevice::Keyboard;
    Engine::DisposablePtr m_followDevice;
};

class CardListView : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetParts(BookGridArea area, UI::SelectableUIGroup* group);
    // Replaces the entries: the old tiles go, new ones are made from the tile template and the group is
    // initialised with them. Its streams merge the tiles on show when asked for: ask again after this.
    Engine::Task<> Setup(std::vector<BookCardData> entries, bool isSpecialCard, bool isUpgrade);
    // The same tiles refilled with the re-sorted entries; focus stays on its position.
    Engine::Task<> ChangeSortTask(std::vector<BookCardData> entries, bool isUpgrade);
    void CardUpgrade(bool isUpgrade);
    Engine::Observable<UI::SelectableUIBase*> OnSelectedUI() const;
    Engine::Observable<UI::SelectableUIBase*> OnAnySubmitAsObservable() const;
    UI::SelectableUIGroup* SelectableUIGroup() const { return m_group.Get(); }
    Engine::Ui::ScrollRect* ScrollArea() const { return m_area.scroll; }
    const std::vector<Engine::Handle<BookCardUI>>& Entries() const { return m_entries; }
    BookCardUI* SelectCard() const { return m_selectCard.Get(); }
    void SetSelectCard(BookCardUI* ui) { m_selectCard = ui; }
    // Tiles made over the view's life: a tab change makes new ones, a sort refills.
    int TilesMade() const { return m_tilesMade; }

private:
    BookGridArea m_area;
    Engine::Handle<UI::SelectableUIGroup> m_group;
    std::vector<Engine::Handle<BookCardUI>> m_entries;
    Engine::Handle<BookCardUI> m_selectCard;
    bool m_isSpecialCard = false;
    bool m_isUpgrade = false;
    int m_tilesMade = 0;
};

// The focused entry, large: its face (or cover) at the current level.
class CardPickupView : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetParts(BookCardUI* big, Engine::Ui::Text* name);
    Engine::Task<> PickupTask(BookCardData data, bool isSpecialCard, bool isUpgrade);
    void Upgrade(bool isUpgrade);
    const std::optional<BookCardData>& Shown() const { return m_shown; }

private:
    Engine::Handle<BookCardUI> m_big;
    Engine::Handle<Engine::Ui::Text> m_name;
    std::optional<BookCardData> m_shown;
    bool m_isSpecialCard = false;
};

// A special card's detail: its window with the arrows to the neighbouring entries.
// The detail explains its face's terms beside its place, which spans the face and both arrows: the
// terms open past the arrows and leave them uncovered.
class CardDetailView : public Engine::Component, public UI::ICommentableUI {
public:
    static constexpr bool kCloneable = false;
    void SetParts(Engine::SceneNode* root, UI::CommonSpecialCardUIImage* face, Engine::SceneNode* left, Engine::SceneNode* right,
                  Engine::SceneNode* commentablePlace = nullptr);
    Engine::Task<> OpenTask(std::optional<BookCardData> data);
    Engine::Task<> SetCardTask(std::optional<BookCardData> data);
    void Close();
    void ShowArrows(bool left, bool right);
    bool IsOpen() const;
    bool IsLeftArrowShown() const;
    bool IsRightArrowShown() const;
    const std::string& ShownID() const { return m_shownID; }
    UI::CommonSpecialCardUIImage* Face() const { return m_face.Get(); }
    Engine::SceneNode* LeftArrow() const { return m_left.Get(); }
    Engine::SceneNode* RightArrow() const { return m_right.Get(); }
    Engine::RectTransform* CommentableRectTransform() const override;
    const UI::CommentaryEntryList* CommentableGlossaryIDs() const override;

private:
    Engine::Handle<Engine::SceneNode> m_root, m_left, m_right, m_commentablePlace;
    Engine::Handle<UI::CommonSpecialCardUIImage> m_face;
    std::string m_shownID;
};

struct CardBookViews {
    CardBookMenuView* menu = nullptr;
    CardListView* list = nullptr;
    CardPickupView* pickup = nullptr;
    CardDetailView* detail = nullptr;
    UI::CommentaryPanel* commentary = nullptr;
    Engine::Ui::Text* guide = nullptr;
};
// guide: the frame's guide line, which goes over the detail's shade and names the keys of what the
// screen shows (a card tab, the special-card tab, the detail).
CardBookViews BuildCardBookViews(Engine::SceneNode& canvas, int tabCount, Engine::Ui::Text* guide = nullptr);


class CardBookPresenter : public BookPresenterBase {
public:
    static constexpr const char* k_actionMapName = "Book";
    static constexpr const char* k_brochID = "broch";
    static constexpr const char* k_tirwenID = "tirwen";
    static constexpr const char* k_spCardVoiceID = "spcard_voice_draw";

    CardBookPresenter(CardBookViews views, BookServices services);
    ~CardBookPresenter();

    Engine::Task<> StartTask();
    void StartInput();
    void OnSelect(UI::SelectableUIBase* ui);
    void OnSubmit(UI::SelectableUIBase* ui);
    void OnLRTrigger(bool isRight);
    void OnClickTab(int index);
    void OnUpgrade();
    void OnSort();
    void OnCancelButton();
    void Dispose();

    CardBookModel& Model() { return m_model; }
    // Subscriptions the presenter holds now (input and view streams).
    int SubscriptionCount() const { return m_subscriptionCount; }

private:
    void SetupCardList();
    void ShowGuide();
    void Add(Engine::Subscription subscription);
    void Add(Engine::DisposablePtr disposable);

    Engine::Handle<CardBookMenuView> m_menu;
    Engine::Handle<CardListView> m_list;
    Engine::Handle<CardPickupView> m_pickup;
    Engine::Handle<CardDetailView> m_detail;
    Engine::Handle<UI::CommentaryPanel> m_commentary;
    Engine::Handle<Engine::Ui::Text> m_guide;
    CardBookModel m_model;
    std::shared_ptr<Engine::SerialDisposable> m_listSubmit = std::make_shared<Engine::SerialDisposable>();
    std::shared_ptr<Engine::SerialDisposable> m_listSelect = std::make_shared<Engine::SerialDisposable>();
    std::vector<Engine::Connection> m_clicks;
    int m_subscriptionCount = 0;
};

void RegisterCardBookScene();

}  // namespace Zelt::App::Book
