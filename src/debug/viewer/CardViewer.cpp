/*
 * Builds the whole screen in code, then fills it from the master data. Build has to come first,
 * since it sets the node pointers the other methods use without checks; Initialize then collects
 * the card ids and opens the first tab. ToggleTab rebuilds the list with one AddCardButton per id,
 * and a click on such a button ends in UpdateCardDetail, which sets up one of two prebuilt large
 * faces. m_currentTab and m_currentCardId stop repeated work, and m_subscriptions holds the event
 * connections until OnDestroy.
 */
#include "debug/viewer/CardViewer.h"

#include <exception>

#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "master/records/Card.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/SpecialCard.h"
#include "save/records/CharmData.h"
#include "ui/common/TemplateLayout.h"
#include "ui/faces/CharmAndSpecialCardFaces.h"
#include "ui/faces/CommonCardUIImage.h"
#include "ui/faces/FaceTemplates.h"

namespace Zelt::App::Viewer {

namespace Layout = UI::TemplateLayout;
using Engine::SceneNode;

namespace {
// A cell holds a card at k_normalCardScale (0.55) plus 8 units, so the factor here must follow
// that constant. Special cards use the same cells at their smaller scale of 0.42.
constexpr float k_cellWidth = UI::FaceTemplates::k_cardWidth * 0.55f + 8.0f;
constexpr float k_cellHeight = UI::FaceTemplates::k_cardHeight * 0.55f + 8.0f;
constexpr int k_columns = 8;
// The large view's area: the detail scales give a card at twice its size.
constexpr float k_detailAreaScale = 2.0f / 4.5f;
}  // namespace

CardViewer& CardViewer::Build(SceneNode& parent) {
    auto& root = Layout::Stretch(SceneNode::CreateUi("CardViewer", &parent));
    root.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.1f, 0.1f, 0.13f, 1.0f));
    auto& viewer = root.AddComponent<CardViewer>();
    // Tabs, NORMAL first.
    auto& tabs = Layout::Place(SceneNode::CreateUi("Tabs", &root), {-330.0f, 490.0f}, {1200.0f, 70.0f});
    viewer.m_tabPanel = &tabs;
    const char* names[] = {"NORMAL", "SPECIAL"};
    // The index is also the TabType value handed to ToggleTab, so names must keep the enum's
    // order. The tabs' x positions come out as -480 and -230.
    for (int i = 0; i < 2; ++i) {
        auto& tab = Layout::MakePanel(names[i], tabs, {-480.0f + static_cast<float>(i) * 250.0f, 0.0f}, {230.0f, 60.0f},
                                      Engine::Color(0.25f, 0.35f, 0.55f, 1.0f), true);
        Layout::MakeLabel("Label", tab, names[i], {0.0f, 0.0f}, {230.0f, 60.0f}, 28.0f);
        auto& toggle = tab.AddComponent<Engine::Ui::Toggle>();
        // The handler ignores the toggle's value, so switching it on or off both ask for its tab;
        // ToggleTab drops the request when that tab is already open. It holds a plain reference to
        // the viewer, so the connection has to end with it.
        viewer.m_subscriptions.Add(Engine::Disposable::Create(
            [c = std::make_shared<Engine::Connection>(toggle.OnValueChanged().Connect([&viewer, i](bool) {
                viewer.ToggleTab(static_cast<TabType>(i));
            }))] { c->Dispose(); }));
    }
    // The list.
    auto area = Layout::MakeVerticalScrollArea("List", root, {-330.0f, -40.0f}, {1200.0f, 960.0f}, 960.0f);
    auto& grid = area.content->AddComponent<Engine::Ui::GridLayoutGroup>();
    grid.SetCellSize({k_cellWidth, k_cellHeight});
    grid.SetColumnCount(k_columns);
    grid.SetSpacing({6.0f, 6.0f});
    grid.SetPadding({20, 20, 10, 10});
    area.content->AddComponent<Engine::Ui::SizeFitter>().SetFit(Engine::Ui::FitMode::Unconstrained, Engine::Ui::FitMode::PreferredSize);
    viewer.m_listContainer = area.content;
    // The template that AddCardButton clones. It sits inactive among the list's children, so code
    // that walks them has to skip it.
    auto& sleeve = SceneNode::CreateUi("CardSleeve", area.content);
    sleeve.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.01f));
    sleeve.AddComponent<Engine::Ui::Button>();
    viewer.m_cardSleeve = &sleeve;
    sleeve.SetActive(false);
    // The large view.
    auto& detailArea = Layout::Place(SceneNode::CreateUi("DetailArea", &root), {640.0f, 0.0f}, {560.0f, 1000.0f});
    // Combined with the detail scales this gives 4.5 * 2 / 4.5 = 2 for a normal card and 3.5 * 2 /
    // 4.5, about 1.56, for a special one.
    detailArea.GetTransform().SetLocalScale({k_detailAreaScale, k_detailAreaScale, 1.0f});
    auto& detail = Layout::Place(SceneNode::CreateUi("DetailRoot", &detailArea), {0.0f, 0.0f}, {UI::FaceTemplates::k_cardWidth, UI::FaceTemplates::k_cardHeight});
    viewer.m_detailRoot = &detail;
    viewer.m_normalCard = &UI::FaceTemplates::BuildCardFace(SceneNode::CreateUi("NormalCard", &detail));
    viewer.m_specialCard = &UI::FaceTemplates::BuildSpecialCardFace(SceneNode::CreateUi("SpecialCard", &detail), false);
    viewer.m_normalCard->GetNode().SetActive(false);
    viewer.m_specialCard->GetNode().SetActive(false);
    return viewer;
}

// The ids must be gathered before ToggleTab, which makes the buttons from them. In a new viewer
// the current tab is NONE, so asking for NORMAL gets past ToggleTab's early return.
Engine::Task<> CardViewer::Initialize() {
    if (!Engine::Stowage::IsInitialized()) co_await Engine::Stowage::InitializeAsync();
    if (!Mst::MstMemoryManager::Instance().IsDatabaseAvailable()) co_await Mst::MstMemoryManager::Instance().SetupTask();
    Cards.clear();
    SpCards.clear();
    for (const auto& card : Mst::MstMemoryManager::Card()->All()) Cards.push_back(card->ID().Str());
    for (const auto& card : Mst::MstMemoryManager::SpecialCard()->All()) SpCards.push_back(card->ID().Str());
    ToggleTab(TabType::NORMAL);
}

void CardViewer::ToggleTab(TabType tab) {
    if (tab == m_currentTab) return;
    m_currentTab = tab;
    // The template must survive the clearing, or there would be nothing left to clone.
    for (auto* child : m_listContainer->GetTransform().Children())
        if (&child->GetNode() != m_cardSleeve) Engine::Destroy(child->GetNode());
    // NONE matches neither branch and leaves the list empty.
    if (tab == TabType::NORMAL)
        for (const auto& id : Cards) AddCardButton(id, false);
    else if (tab == TabType::SPECIAL)
        for (const auto& id : SpCards) AddCardButton(id, true);
}

void CardViewer::AddCardButton(const std::string& cardId, bool isSpecial) {
    SceneNode& sleeve = m_cardSleeve->Clone(m_listContainer);
    sleeve.SetName(cardId);
    try {
        SceneNode& faceNode = SceneNode::CreateUi("Face", &sleeve);
        if (isSpecial) {
            auto& face = UI::FaceTemplates::BuildSpecialCardFace(faceNode, false);
            face.SetupTask(std::make_shared<Save::Parameter::SpecialCardData>(cardId)).Forget();
        } else {
            auto& face = UI::FaceTemplates::BuildCardFace(faceNode);
            face.SetupTask(cardId, 1).Forget();
        }
        // The sleeve's button takes the clicks.
        for (auto* image : faceNode.GetComponentsInChildren<Engine::Ui::Graphic>(Engine::IncludeInactive::Yes)) image->SetRaycastTarget(false);
        faceNode.GetTransform().SetLocalScale(isSpecial ? k_specialCardScale : k_normalCardScale);
        sleeve.SetActive(true);
        faceNode.SetActive(true);
        // The click reaches the viewer through a handle that is checked first, and the id is
        // captured by value because the caller's string need not live until then.
        Engine::Handle<CardViewer> self(this);
        auto* button = sleeve.GetComponent<Engine::Ui::Button>();
        auto connection = std::make_shared<Engine::Connection>(button->OnClick().Connect([self, cardId, isSpecial] {
            if (auto* viewer = self.Get()) viewer->UpdateCardDetail(cardId, isSpecial, 1).Forget();
        }));
        m_subscriptions.Add(Engine::Disposable::Create([connection] { connection->Dispose(); }));
    } catch (const std::exception& e) {
        // A card that fails here is logged and loses its sleeve, and the loop in ToggleTab goes on
        // with the next id.
        Engine::Log::Exception(e);
        Engine::Destroy(sleeve);
    }
}

// The id is taken by value so that the coroutine owns its copy across the awaits.
Engine::Task<> CardViewer::UpdateCardDetail(std::string cardID, bool isSpecial, int cardLevel) {
    if (cardID == m_currentCardId) co_return;
    // Set before the await, so a second click on the same card while it loads starts no further
    // set-up.
    m_currentCardId = cardID;
    ++m_detailSetups;
    if (isSpecial) co_await m_specialCard->SetupTask(std::make_shared<Save::Parameter::SpecialCardData>(cardID));
    else co_await m_normalCard->SetupTask(cardID, cardLevel);
    // Scale and visibility change only after the set-up has finished; exactly one of the two faces
    // is then active.
    m_detailRoot->GetTransform().SetLocalScale(isSpecial ? k_specialDetailScale : k_normalDetailScale);
    m_normalCard->GetNode().SetActive(!isSpecial);
    m_specialCard->GetNode().SetActive(isSpecial);
}

std::vector<SceneNode*> CardViewer::Sleeves() const {
    std::vector<SceneNode*> sleeves;
    for (auto* child : m_listContainer->GetTransform().Children()) {
        SceneNode& node = child->GetNode();
        // Sleeves cleared by ToggleTab can still be listed as children while they wait for
        // destruction, so marked ones are left out.
        if (&node != m_cardSleeve && !node.IsMarkedForDestroy()) sleeves.push_back(&node);
    }
    return sleeves;
}

}  // namespace Zelt::App::Viewer
