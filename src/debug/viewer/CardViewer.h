#pragma once
// The card viewer: every card and special card of the master data as a scrolling list of small faces,
// in two tabs, and the one chosen last shown large. It needs no boot: it starts the catalogue and loads
// the master data itself when they are not there yet.

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/MathVector.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"

namespace Zelt::App::UI {
class CommonCardUIImage;
class CommonSpecialCardUIImage;
}  // namespace Zelt::App::UI

namespace Zelt::App::Viewer {

class CardViewer final : public Engine::Component {
public:
    enum class TabType { NONE = -1, NORMAL = 0, SPECIAL = 1 };
    static constexpr Engine::Vector3 k_normalDetailScale{4.5f, 4.5f, 4.5f};
    static constexpr Engine::Vector3 k_specialDetailScale{3.5f, 3.5f, 3.5f};
    static constexpr Engine::Vector3 k_normalCardScale{0.55f, 0.55f, 0.55f};
    static constexpr Engine::Vector3 k_specialCardScale{0.42f, 0.42f, 0.42f};

    // The viewer's screen under parent (a canvas): the tabs, the list and the large view.
    static CardViewer& Build(Engine::SceneNode& parent);

    Engine::Task<> Initialize();
    void ToggleTab(TabType tab);
    void AddCardButton(const std::string& cardId, bool isSpecial);
    Engine::Task<> UpdateCardDetail(std::string cardID, bool isSpecial, int cardLevel);
    void DebugMenuOpen() {}
    void DebugMenuClose() {}

    TabType CurrentTab() const { return m_currentTab; }
    const std::string& CurrentCardId() const { return m_currentCardId; }
    // The list's sleeves, in list order.
    std::vector<Engine::SceneNode*> Sleeves() const;
    std::vector<std::string> Cards;
    std::vector<std::string> SpCards;
    // Large set-ups started, for the checks.
    int DetailSetups() const { return m_detailSetups; }

protected:
    void OnDestroy() override { m_subscriptions.Dispose(); }

private:
    Engine::SceneNode* m_detailRoot = nullptr;
    UI::CommonCardUIImage* m_normalCard = nullptr;
    UI::CommonSpecialCardUIImage* m_specialCard = nullptr;
    Engine::SceneNode* m_tabPanel = nullptr;
    Engine::SceneNode* m_listContainer = nullptr;
    Engine::SceneNode* m_cardSleeve = nullptr;
    TabType m_currentTab = TabType::NONE;
    std::string m_currentCardId;
    int m_detailSetups = 0;
    Engine::CompositeDisposable m_subscriptions;
};

}  // namespace Zelt::App::Viewer
