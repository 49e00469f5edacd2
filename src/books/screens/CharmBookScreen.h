/*
 * Declares the widgets of the charm grid, the view of one charm's details and the presenter that
 * joins them. The list keeps handles to its entries, an entry holds the data and charm it was last
 * set up with, and the presenter reads both when the focus moves. The builder makes the views
 * first and returns them as plain pointers, which the presenter keeps as handles.
 */
#pragma once
// The charm book ("CharmBook"): the grid of every charm with its cover or icon, the information
// window of the focused acquired charm, and the presenter that runs them under the action map "Book"
// and goes back to the home's history menu.

#include <memory>
#include <string>
#include <vector>

#include "books/model/BookModels.h"
#include "books/screens/BookScreenKit.h"
#include "books/screens/CardBookScreen.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/task/Task.h"
#include "ui/faces/CharmAndSpecialCardFaces.h"
#include "ui/faces/CharmAndSpecialCardWindows.h"

namespace Zelt::App::Book {

class BookCharmUI : public BookEntryUI {
public:
    // Takes the data by value so that the coroutine's frame owns it while the icon loads.
    Engine::Task<> SetupTask(BookCharmData data);
    const BookCharmData& Data() const { return m_data; }
    BookCharmData::State CharmState() const { return m_data.CharmState; }
    // Null until SetupTask has run for an acquired charm, and null again after a setup in another
    // state.
    std::shared_ptr<Save::Parameter::CharmData> CharmData() const { return m_charm; }

private:
    BookCharmData m_data;
    std::shared_ptr<Save::Parameter::CharmData> m_charm;
    Engine::Handle<UI::CommonCharmUIImage> m_icon;
};

class CharmListView : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetParts(BookGridArea area, UI::SelectableUIGroup* group, Engine::SceneNode* emptyText);
    Engine::Task<> SetupTask(std::vector<BookCharmData> entries);
    UI::SelectableUIGroup* SelectableUIGroup() const { return m_group.Get(); }
    Engine::Ui::ScrollRect* ScrollArea() const { return m_area.scroll; }
    const std::vector<Engine::Handle<BookCharmUI>>& Entries() const { return m_entries; }
    // Starts as the first entry after a setup and follows the focus from then on; null for an
    // empty grid.
    BookCharmUI* SelectCharm() const { return m_selectCharm.Get(); }
    void SelectChanged(BookCharmUI* ui) { m_selectCharm = ui; }
    int ColumnCount() const { return m_area.columns; }
    bool IsEmptyShown() const { return m_emptyText && m_emptyText->ActiveSelf(); }

private:
    BookGridArea m_area;
    Engine::Handle<UI::SelectableUIGroup> m_group;
    Engine::Handle<Engine::SceneNode> m_emptyText;
    std::vector<Engine::Handle<BookCharmUI>> m_entries;
    Engine::Handle<BookCharmUI> m_selectCharm;
};

class CharmInfoView : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetParts(UI::CharmInformationWindow* window) { m_window = window; }
    // Shown and filled for an acquired charm only.
    Engine::Task<> SetupTask(std::shared_ptr<Save::Parameter::CharmData> charm, BookCharmData::State state);
    // False also once the window has been destroyed.
    bool IsShown() const { return m_window && m_window->GetNode().ActiveSelf(); }

private:
    Engine::Handle<UI::CharmInformationWindow> m_window;
};

struct CharmBookViews {
    CharmListView* list = nullptr;
    CharmInfoView* info = nullptr;
};
// The one column count feeds both the grid area and the links between neighbouring entries.
CharmBookViews BuildCharmBookViews(Engine::SceneNode& canvas, int columns = 6);

class CharmBookPresenter : public BookPresenterBase {
public:
    static constexpr const char* k_actionMapName = "Book";

    CharmBookPresenter(CharmBookViews views, BookServices services);
    ~CharmBookPresenter();
    Engine::Task<> StartTask();
    void StartInput();
    void OnSelect(UI::SelectableUIBase* ui);
    void OnCancelButton();
    // Drops the subscriptions and input bindings; the views stay.
    void Dispose() { m_compositeDisposable.Dispose(); }

private:
    Engine::Handle<CharmListView> m_list;
    Engine::Handle<CharmInfoView> m_info;
    CharmBookModel m_model;
};

void RegisterCharmBookScene();

}  // namespace Zelt::App::Book
