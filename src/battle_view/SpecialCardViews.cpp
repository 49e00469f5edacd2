#include "battle_view/SpecialCardViews.h"

#include "battle/input/UIInputMessage.h"
#include "battle_view/TokenViews.h"
#include "engine/anim/Tween.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/task/Waits.h"
#include "ui/faces/FaceTemplates.h"
#include "ui/focus/SelectedUIMonitor.h"

namespace Zelt::App::Battle::View {

namespace {

constexpr float k_faceScale = 315.0f / UI::FaceTemplates::k_cardHeight;

void DeselectAll() {
    if (auto* monitor = UI::SelectedUIMonitor::TryInstance()) monitor->DeselectAll();
}

}  // namespace

// ---- SpecialCardView ----

SpecialCardView& SpecialCardView::Build(Engine::SceneNode& node) {
    node.AddComponent<Engine::Ui::Canvas>();
    auto& selectNode = PlaceUi("Select", node, {0.0f, 0.0f}, {225.0f + 28.0f, 315.0f + 28.0f});
    auto& select = selectNode.AddComponent<Engine::Ui::Image>();
    select.SetColor(Engine::Color(0.75f, 0.55f, 1.0f, 0.9f));
    select.SetRaycastTarget(false);
    selectNode.SetActive(false);
    auto& faceNode = PlaceUi("Face", node, {0.0f, 0.0f},
                             {UI::FaceTemplates::k_cardWidth, UI::FaceTemplates::k_cardHeight});
    faceNode.GetTransform().SetLocalScale({k_faceScale, k_faceScale, 1.0f});
    auto& face = UI::FaceTemplates::BuildSpecialCardFace(faceNode, false);
    auto& backNode = PlaceUi("Back", node, {0.0f, 0.0f}, {225.0f, 315.0f});
    auto& back = backNode.AddComponent<Engine::Ui::Image>();
    back.SetColor(Engine::Color(0.22f, 0.16f, 0.34f, 1.0f));
    back.SetRaycastTarget(false);

    auto& view = node.AddComponent<SpecialCardView>();
    view.m_subCanvas = node.GetComponent<Engine::Ui::Canvas>();
    view.m_selectObject = &selectNode;
    view.m_face = &face;
    view.m_back = &backNode;
    view.Close(true);
    return view;
}

Engine::Task<> SpecialCardView::SetupTask(UI::SpecialCardDataPtr specialCardData) {
    m_guid = specialCardData ? specialCardData->SpecialCardID() : std::string();
    if (auto* face = m_face.Get(); face && specialCardData) {
        auto setup = face->SetupTask(specialCardData, DestroyToken());
        co_await setup;
    }
    SetInteractable(false);
    m_glossaryIDs.assign(1, k_glossaryID);
}

Engine::Task<> SpecialCardView::Use() {
    auto& tween = Engine::Tween::Scale(GetTransform(), GetTransform().LocalScale().x * 1.1f, 0.25f);
    auto done = tween.ToTask(DestroyToken());
    co_await done;
}

void SpecialCardView::Show() { GetNode().SetActive(true); }
void SpecialCardView::Hide() { GetNode().SetActive(false); }

void SpecialCardView::Focus(bool isFocus, bool fromPointer) {
    m_focused = isFocus;
    if (auto* canvas = m_subCanvas.Get()) {
        canvas->SetOverrideSorting(isFocus);
        canvas->SetSortingOrder(k_overrideSortingOrder);
    }
    if (auto* select = m_selectObject.Get()) select->SetActive(isFocus);
    if (isFocus) UIInputMessage::Card::Focus::Publish(GetTransform().GetSiblingIndex(), fromPointer);
}

void SpecialCardView::ScrollVertical(float value) {
    if (auto* face = m_face.Get()) face->ScrollVertical(value);
}

void SpecialCardView::Open(const BattleCardData* /*battleCardData*/, OpenCardAnimType openCardAnimType) {
    if (openCardAnimType != OpenCardAnimType::Immediate && openCardAnimType != OpenCardAnimType::Normal &&
        openCardAnimType != OpenCardAnimType::Spawned)
        throw Engine::ArgumentOutOfRangeError("openCardAnimType");
    Show();
    m_open = true;
    if (auto* back = m_back.Get()) back->SetActive(false);
}

void SpecialCardView::Close(bool /*isImmediate*/) {
    m_open = false;
    if (auto* back = m_back.Get()) back->SetActive(true);
}

Engine::Task<> SpecialCardView::ToEffect() {
    DeselectAll();
    auto& tween = Engine::Tween::Scale(GetTransform(), 0.0f, k_toEffectSeconds);
    auto done = tween.ToTask(DestroyToken());
    co_await done;
}

void SpecialCardView::ImmediatelyToEffect() {
    DeselectAll();
    Engine::Tween::Kill(GetTransform());
    GetTransform().SetLocalScale({0.0f, 0.0f, 1.0f});
}

void SpecialCardView::Shake() { Engine::Tween::Shake(GetTransform(), 0.3f, 12.0f); }

void SpecialCardView::Submit() {
    if (m_interactable) UIInputMessage::Card::Submit::Publish();
}

void SpecialCardView::OnDisable() { Engine::Tween::Kill(GetTransform()); }

// ---- SpecialCardDrawActionView ----

void SpecialCardDrawActionView::RegisterTemplate() {
    UI::FaceTemplates::Register();
    if (Engine::Stowage::Locate<Engine::Template>(k_prefabAddress)) return;
    Engine::Stowage::RegisterTemplate(k_prefabAddress, [](Engine::SceneNode& root) {
        auto& rt = *root.GetRectTransform();
        rt.SetAnchorMin({0.5f, 0.5f});
        rt.SetAnchorMax({0.5f, 0.5f});
        rt.SetPivot({0.5f, 0.5f});
        rt.SetSizeDelta({225.0f, 315.0f});
        SpecialCardView::Build(root);
    });
}

void SpecialCardDrawActionView::SetParts(Engine::Transform* spawnRoot, CardHandView* cardHandView) {
    m_spawnRoot = spawnRoot;
    m_cardHandView = cardHandView;
}

void SpecialCardDrawActionView::Setup(IManageableBattleAction& manageable) {
    RegisterTemplate();
    m_battleSubscriptions = std::make_shared<Engine::CompositeDisposable>();
    if (auto* draw = manageable.GetAction<SpecialCardDrawAction>()) {
        m_battleSubscriptions->Add(draw->OnCardDrawAsObservable().Subscribe([this](const SpecialCardDrawEvent& e) {
            OnDrawCard(std::get<0>(e), std::get<1>(e)).Forget();
        }));
    }
    if (auto* use = manageable.GetAction<SpecialCardUsingAction>()) {
        m_battleSubscriptions->Add(use->OnStartSpecialCardUsingAsObservable().Subscribe(
            [this](const SpecialCardPtr& card) { OnUseCard(card); }));
    }
    // The battle's end takes the drawn views with it, parked ones included.
    Engine::Handle<SpecialCardDrawActionView> self(this);
    m_battleSubscriptions->Add(Engine::Disposable::Create([self] {
        if (auto* view = self.Get()) view->DestroyViews();
    }));
    manageable.BattleEndDisposables().Add(m_battleSubscriptions);
}

void SpecialCardDrawActionView::OnUseCard(const SpecialCardPtr& specialCard) {
    if (auto* hand = m_cardHandView.Get(); hand && specialCard) hand->RemoveAndArrangeCard(specialCard->SpecialCardID());
}

Engine::Task<> SpecialCardDrawActionView::OnDrawCard(SpecialCardPtr specialCard, ITaskHandler* handler) {
    DeselectAll();
    auto* root = m_spawnRoot.Get();
    auto load = Engine::Stowage::InstantiateAsync(k_prefabAddress, root ? &root->GetNode() : &GetNode());
    Engine::Handle<Engine::SceneNode> node = co_await load;
    Engine::Handle<SpecialCardView> view(node ? node->GetComponent<SpecialCardView>() : nullptr);
    if (!view) {
        // Without its view the card cannot reach the hand; the step goes on without it.
        Engine::Log::Error(std::string("SpecialCardDrawActionView: no SpecialCardView on ") + k_prefabAddress);
        if (node) Engine::Destroy(*node);
        if (handler) handler->DoComplete();
        co_return;
    }
    m_views.push_back(view);
    view->GetTransform().SetLocalScale({k_drawScale, k_drawScale, k_drawScale});
    auto setup = view->SetupTask(specialCard);
    co_await setup;
    view->GetTransform().SetAsLastSibling();
    view->Open(nullptr, OpenCardAnimType::Spawned);
    auto wait = Engine::Delay(k_openWaitSec, DestroyToken());
    co_await wait;
    auto* hand = m_cardHandView.Get();
    if (hand && view) hand->AddCard(*view);
    if (handler) handler->DoComplete();
    if (!hand || !view) co_return;
    auto& t = view->GetTransform();
    Engine::Tween::Scale(t, Engine::Vector3{1.0f, 1.0f, 1.0f}, m_drawToHandSec).SetEase(m_drawCardEase);
    auto& move = Engine::Tween::Move(t, hand->CardEntryPoint(), m_drawToHandSec).SetEase(m_drawCardEase);
    auto moved = move.ToTask(DestroyToken());
    co_await moved;
}

int SpecialCardDrawActionView::LiveViewCount() const {
    int n = 0;
    for (const auto& view : m_views) n += view ? 1 : 0;
    return n;
}

void SpecialCardDrawActionView::DestroyViews() {
    auto* hand = m_cardHandView.Get();
    for (auto& view : m_views) {
        auto* live = view.Get();
        if (!live) continue;
        ICardView* registered = nullptr;
        // The hand must not keep a view that is about to go.
        if (hand && hand->TryGetCard(live->Guid(), registered) && registered == live)
            hand->RemoveAndArrangeCard(live->Guid());
        Engine::Destroy(live->GetNode());
    }
    m_views.clear();
}

void SpecialCardDrawActionView::OnDestroy() {
    if (m_battleSubscriptions) m_battleSubscriptions->Dispose();
    DestroyViews();
}

}  // namespace Zelt::App::Battle::View
