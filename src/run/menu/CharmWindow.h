#pragma once
// The charm window lists the charms the run displays, newest first, beside an information window on
// the highlighted one; it is viewed until closed or used to choose one charm. The preview window shows
// one charm before and after a change.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/faces/CharmAndSpecialCardFaces.h"
#include "ui/faces/CharmAndSpecialCardWindows.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::App::CharmUI {

using CharmPredicate = std::function<bool(const UI::CharmDataPtr&)>;

// The charms a charm window lists: the displayed ones that pass the filter (none: all), in reverse
// display order, so the charm obtained or used last comes first.
std::vector<UI::CharmDataPtr> CharmWindowList(const std::vector<UI::CharmDataPtr>& displayCharms,
                                              const CharmPredicate& displayPredicate);

// Takes the focus under the pointer, so that the detail follows the pointer too.
class CharmWindowItem final : public UI::SelectableButtonHover {
public:
    static constexpr bool kCloneable = false;
    void SetParts(Engine::Ui::Text* nameText, UI::CommonCharmUIImage* image);
    Engine::Task<> SetupTask(UI::CharmDataPtr charm, int index);
    const UI::CharmDataPtr& CharmData() const;
    int Index() const { return m_index; }
    std::string NameText() const { return m_nameText ? m_nameText->GetText() : std::string(); }

private:
    Engine::Handle<Engine::Ui::Text> m_nameText;
    Engine::Handle<UI::CommonCharmUIImage> m_image;
    UI::CharmDataPtr m_charm;
    int m_index = 0;
};

class CharmWindow final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_actionMapName = "CharmWindow";

    struct Parts {
        UI::SelectableUIGroup* selectableUIGroup = nullptr;
        UI::SelectableButton* cancelButton = nullptr;
        UI::CharmInformationWindow* informationWindow = nullptr;
        Engine::Ui::ScrollRect* scrollArea = nullptr;
        Engine::RectTransform* content = nullptr;
        std::string rowTemplateKey;
    };
    void SetParts(const Parts& parts);

    Engine::Task<> OpenTask(bool closeButtonEnable, CharmPredicate displayPredicate = {});
    Engine::Task<> WaitClostTask(Engine::CancellationToken ct = {});
    // The submitted charm; there is no cancel.
    Engine::Task<UI::CharmDataPtr> WaitSelectTask(Engine::CancellationToken ct = {});
    Engine::Task<> CloseTask();
    Engine::Task<> InitializeTask(bool closeButtonEnable, CharmPredicate displayPredicate);
    void SelectCharm(CharmWindowItem* item);

    const std::vector<UI::CharmDataPtr>& CharmDataList() const { return m_charmDataList; }
    std::vector<CharmWindowItem*> Items() const;
    CharmWindowItem* SelectItem() const { return m_selectItem.Get(); }
    UI::CharmInformationWindow* InformationWindow() const { return m_informationWindow.Get(); }
    UI::SelectableButton* CancelButton() const { return m_cancelButton.Get(); }

protected:
    void Awake() override { GetNode().SetActive(false); }

private:
    void Clear();
    Engine::Task<> RunWithInput(Engine::CancellationToken ct, bool choosing,
                                std::function<Engine::Task<>(Engine::CancellationToken)> body);

    Engine::Handle<UI::SelectableUIGroup> m_selectableUIGroup;
    Engine::Handle<UI::SelectableButton> m_cancelButton;
    Engine::Handle<UI::CharmInformationWindow> m_informationWindow;
    Engine::Handle<Engine::Ui::ScrollRect> m_scrollArea;
    Engine::Handle<Engine::RectTransform> m_content;
    std::string m_rowTemplateKey;
    std::vector<UI::CharmDataPtr> m_charmDataList;
    std::vector<Engine::Handle<CharmWindowItem>> m_charmIconList;
    Engine::Handle<CharmWindowItem> m_selectItem;
    Engine::Subscription m_onAnySelectDisposable;
};

class CharmPreviewWindow final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetParts(UI::CharmInformationWindow* before, UI::CharmInformationWindow* after);
    Engine::Task<> OpenTask(UI::CharmDataPtr before, UI::CharmDataPtr after);
    Engine::Task<> CloseTask();

protected:
    void Awake() override { GetNode().SetActive(false); }

private:
    Engine::Handle<UI::CharmInformationWindow> m_before;
    Engine::Handle<UI::CharmInformationWindow> m_after;
};

}  // namespace Zelt::App::CharmUI
