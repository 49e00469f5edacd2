/*
 * Puts special cards on screen during a battle: drawn cards move from a spawn root into the hand,
 * and an icon menu lets the player focus, scroll and use them. Player input leaves as
 * UIInputMessage messages, and the battle's answers come back through observables subscribed to in
 * the Setup methods. The current input layer, hand or special card, decides which controls react.
 * The subscriptions sit in disposables handed to BattleEndDisposables, so Setup has to run again
 * for each battle. The panel connects its icons only after its own asynchronous setup has
 * finished.
 */
#include "battle_view/SpecialCardViews.h"

#include <algorithm>
#include <optional>
#include <typeindex>

#include "battle/flow/CardMenuActions.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/FamiliarActions.h"
#include "battle/input/PlayerThinkingSpecialCardAction.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/input/UIInputMessage.h"
#include "save/store/UserData.h"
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

// Fits the face template to the 315 units of the card's height. Width follows by the same factor:
// a template 630 high would be halved both ways.
constexpr float k_faceScale = 315.0f / UI::FaceTemplates::k_cardHeight;

void DeselectAll() {
    if (auto* monitor = UI::SelectedUIMonitor::Instance()) monitor->DeselectAll();
}

}  // namespace

// ---- SpecialCardView ----

SpecialCardView& SpecialCardView::Build(Engine::SceneNode& node) {
    node.AddComponent<Engine::Ui::Canvas>();
    // The highlight is 28 units larger than the card each way, so a rim of 14 shows on every side.
    // It stays off until Focus turns it on.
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
    // The pointer's hit area: the whole card, behind its parts.
    auto& hitNode = PlaceUi("HitArea", node, {0.0f, 0.0f}, {225.0f, 315.0f});
    hitNode.GetTransform().SetAsFirstSibling();
    // Fully transparent, yet its raycast target is left on, unlike the highlight and the back, so
    // pointer hits land here.
    hitNode.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.0f));

    auto& view = node.AddComponent<SpecialCardView>();
    view.m_subCanvas = node.GetComponent<Engine::Ui::Canvas>();
    view.m_selectObject = &selectNode;
    view.m_face = &face;
    view.m_back = &backNode;
    // A new card starts with its back showing; Open has to run before the face can be seen.
    view.Close(true);
    return view;
}

// Fills the face and takes the card's ID as the guid, under which the hand later finds and removes
// this view. Without data the guid is empty and the face is left as built.
Engine::Task<> SpecialCardView::SetupTask(UI::SpecialCardDataPtr specialCardData) {
    m_guid = specialCardData ? specialCardData->SpecialCardID() : std::string();
    if (auto* face = m_face.Get(); face && specialCardData) {
        auto setup = face->SetupTask(specialCardData, DestroyToken());
        co_await setup;
    }
    // Submit publishes nothing while this is off, so the card cannot be used until other code
    // makes it interactable.
    SetInteractable(false);
    m_glossaryIDs.assign(1, k_glossaryID);
}

Engine::Task<> SpecialCardView::Use() {
    // Grows relative to the current scale, so a card at 1.0 ends at 1.1 and stays there; nothing
    // here scales it back.
    auto& tween = Engine::Tween::Scale(GetTransform(), GetTransform().LocalScale().x * 1.1f, 0.25f);
    auto done = tween.ToTask(DestroyToken());
    co_await done;
}

void SpecialCardView::Show() { GetNode().SetActive(true); }
void SpecialCardView::Hide() { GetNode().SetActive(false); }

// Raises the card above its neighbours through the nested canvas and shows the highlight. Gaining
// focus also publishes the sibling index, which is how the card is identified to the receiver, so
// the index must match the card's place in its parent. Losing focus publishes nothing and only
// clears IsClickable.
void SpecialCardView::Focus(bool isFocus, bool fromPointer) {
    m_focused = isFocus;
    if (auto* canvas = m_subCanvas.Get()) {
        canvas->SetOverrideSorting(isFocus);
        canvas->SetSortingOrder(k_overrideSortingOrder);
    }
    if (auto* select = m_selectObject.Get()) select->SetActive(isFocus);
    if (isFocus)
        UIInputMessage::Card::Focus::Publish(GetTransform().GetSiblingIndex(), fromPointer);
    else
        IsClickable = false;
}

// Only announces the wish for focus; m_focused, the sorting and the highlight change in Focus
// alone.
void SpecialCardView::SelectFromPointer() {
    UIInputMessage::Card::Focus::Publish(GetTransform().GetSiblingIndex(), true);
}

void SpecialCardView::ScrollVertical(float value) {
    if (auto* face = m_face.Get()) face->ScrollVertical(value);
}

void SpecialCardView::Open(const BattleCardData* /*battleCardData*/, OpenCardAnimType openCardAnimType) {
    // The check comes before any change, so an unknown type throws with the card untouched. The
    // three known types have the same effect here: the card appears at once, without animation.
    if (openCardAnimType != OpenCardAnimType::Immediate && openCardAnimType != OpenCardAnimType::Normal &&
        openCardAnimType != OpenCardAnimType::Spawned)
        throw Engine::ArgumentOutOfRangeError("openCardAnimType");
    Show();
    m_open = true;
    if (auto* back = m_back.Get()) back->SetActive(false);
}

// Turns the back up but leaves the node active; Hide is what takes the card off the screen.
void SpecialCardView::Close(bool /*isImmediate*/) {
    m_open = false;
    if (auto* back = m_back.Get()) back->SetActive(true);
}

// Shrinks the card to nothing. The selection is dropped first so that it does not rest on a
// vanishing card.
Engine::Task<> SpecialCardView::ToEffect() {
    DeselectAll();
    auto& tween = Engine::Tween::Scale(GetTransform(), 0.0f, k_toEffectSeconds);
    auto done = tween.ToTask(DestroyToken());
    co_await done;
}

void SpecialCardView::ImmediatelyToEffect() {
    DeselectAll();
    // A tween still running would write its own scale over the zero set next, so it is stopped
    // first.
    Engine::Tween::Kill(GetTransform());
    GetTransform().SetLocalScale({0.0f, 0.0f, 1.0f});
}

void SpecialCardView::Shake() { Engine::Tween::Shake(GetTransform(), 0.3f, 12.0f); }

void SpecialCardView::Submit() {
    if (m_interactable) UIInputMessage::Card::Submit::Publish();
}

// A hidden card must not keep a tween running, or it could come back at a half-finished scale or
// place.
void SpecialCardView::OnDisable() { Engine::Tween::Kill(GetTransform()); }

// ---- SpecialCardDrawActionView ----

void SpecialCardDrawActionView::RegisterTemplate() {
    // The face templates are registered before the card template, whose build function uses them.
    // Repeated calls are harmless, because an address that is already known returns early.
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
    // Each battle gets a fresh set. It is shared with the battle's end and with OnDestroy, so
    // whichever comes first disposes it.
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
    // Holds a handle instead of this, because the battle may end after the view has gone; the
    // handle then yields null and nothing is done.
    m_battleSubscriptions->Add(Engine::Disposable::Create([self] {
        if (auto* view = self.Get()) view->DestroyViews();
    }));
    manageable.BattleEndDisposables().Add(m_battleSubscriptions);
}

// Takes the card out of the hand only. Its view stays in m_views and is destroyed by DestroyViews.
void SpecialCardDrawActionView::OnUseCard(const SpecialCardPtr& specialCard) {
    if (auto* hand = m_cardHandView.Get(); hand && specialCard) hand->RemoveAndArrangeCard(specialCard->SpecialCardID());
}

// Loads a card view, fills it, shows it for k_openWaitSec, then adds it to the hand and moves it
// there. The handler, if given, is completed on the failure path and on the normal one, so whoever
// waits on it goes on either way.
Engine::Task<> SpecialCardDrawActionView::OnDrawCard(SpecialCardPtr specialCard, ITaskHandler* handler) {
    DeselectAll();
    auto* root = m_spawnRoot.Get();
    // Without a spawn root the card is created under this view's own node.
    auto load = Engine::Stowage::InstantiateAsync(k_prefabAddress, root ? &root->GetNode() : &GetNode());
    Engine::Handle<Engine::SceneNode> node = co_await load;
    // A handle, because the waits below give the battle time to end and destroy the view.
    Engine::Handle<SpecialCardView> view(node ? node->GetComponent<SpecialCardView>() : nullptr);
    if (!view) {
        // Without its view the card cannot reach the hand; the step goes on without it.
        Engine::Log::Error(std::string("SpecialCardDrawActionView: no SpecialCardView on ") + k_prefabAddress);
        if (node) Engine::Destroy(*node);
        if (handler) handler->DoComplete();
        co_return;
    }
    // Recorded before the first wait on the view, so a battle that ends during setup or the pause
    // still has it destroyed.
    m_views.push_back(view);
    view->GetTransform().SetLocalScale({k_drawScale, k_drawScale, k_drawScale});
    auto setup = view->SetupTask(specialCard);
    co_await setup;
    view->GetTransform().SetAsLastSibling();
    view->Open(nullptr, OpenCardAnimType::Spawned);
    auto wait = Engine::Delay(k_openWaitSec, DestroyToken());
    co_await wait;
    auto* hand = m_cardHandView.Get();
    // Both are looked up again after the pause, since either may have gone in the meantime.
    if (hand && view) hand->AddCard(*view);
    // Completed before the flight to the hand, so the battle step does not wait for the movement.
    if (handler) handler->DoComplete();
    // Without a hand the card stays where it was drawn, still listed in m_views until
    // DestroyViews.
    if (!hand || !view) co_return;
    auto& t = view->GetTransform();
    // Scale and movement run together with the same length and ease, so awaiting the movement
    // alone covers both.
    Engine::Tween::Scale(t, Engine::Vector3{1.0f, 1.0f, 1.0f}, m_drawToHandSec).SetEase(m_drawCardEase);
    auto& move = Engine::Tween::Move(t, hand->CardEntryPoint(), m_drawToHandSec).SetEase(m_drawCardEase);
    auto moved = move.ToTask(DestroyToken());
    co_await moved;
}

// Counts the handles that still resolve. Entries are not removed one by one, so m_views may hold
// dead ones: three entries with one view gone give 2.
int SpecialCardDrawActionView::LiveViewCount() const {
    int n = 0;
    for (const auto& view : m_views) n += view ? 1 : 0;
    return n;
}

// Takes the drawn views out of the hand and destroys them. The list is emptied at the end, so a
// second call does nothing.
void SpecialCardDrawActionView::DestroyViews() {
    auto* hand = m_cardHandView.Get();
    for (auto& view : m_views) {
        auto* live = view.Get();
        if (!live) continue;
        ICardView* registered = nullptr;
        // The hand must not keep a view that is about to go; a hand going with the scene (the battle
        // left in mid-play) keeps nothing and moves nothing that is being torn down.
        const bool torndown = live->GetNode().BeingDestroyed() || (hand && hand->GetNode().BeingDestroyed());
        // The hand looks cards up by ID, so the match must also be this very view; otherwise
        // another view registered under the same ID would be removed in its place.
        if (hand && !torndown && hand->TryGetCard(live->Guid(), registered) && registered == live)
            hand->RemoveAndArrangeCard(live->Guid());
        Engine::Destroy(live->GetNode());
    }
    m_views.clear();
}

void SpecialCardDrawActionView::OnDestroy() {
    // Disposing may already run DestroyViews through the battle's disposable. The direct call
    // below covers a view that was never set up and is harmless otherwise.
    if (m_battleSubscriptions) m_battleSubscriptions->Dispose();
    DestroyViews();
}

}  // namespace Zelt::App::Battle::View

namespace Zelt::App::Battle::View {

namespace {

// Compares exact types. An empty layer matches nothing, so callers treat "no layer" like any
// foreign layer.
bool IsLayer(const std::optional<std::type_index>& layer, const std::type_info& type) {
    return layer && *layer == std::type_index(type);
}

// The battle's subscriptions of a menu view: they end with the battle.
std::shared_ptr<Engine::CompositeDisposable> BattleScope(IManageableBattleAction& manageable) {
    auto scope = std::make_shared<Engine::CompositeDisposable>();
    // Handed over while still empty; the shared pointer lets the caller go on adding subscriptions
    // that end with the battle.
    manageable.BattleEndDisposables().Add(scope);
    return scope;
}

// The selector on a node, added once; the node gets the button it works through.
BattleSpecialCardIconSelectorView& AddOrReuseSelector(Engine::SceneNode& node) {
    // Reusing the selector keeps a second setup from stacking two of them on one node.
    if (auto* selector = node.GetComponent<BattleSpecialCardIconSelectorView>()) return *selector;
    if (!node.GetComponent<Engine::Ui::Button>()) node.AddComponent<Engine::Ui::Button>();
    return node.AddComponent<BattleSpecialCardIconSelectorView>();
}

}  // namespace

// ---- BattleSpecialCardIconSelectorView ----

void BattleSpecialCardIconSelectorView::SetupMiniIconSubmit(IManageableBattleAction& manageable, int index) {
    // Off until the hand or special card layer is announced, or a card use ends.
    SetInteractable(false);
    auto scope = BattleScope(manageable);
    if (auto* cardUsing = manageable.GetAction<CardUsingAction>()) {
        // Blocked from the moment a card is ready for use until that use has ended, so no icon can
        // be picked in between.
        scope->Add(cardUsing->OnReadyCardUsingAsObservable().Subscribe(
            [this](const BattleCardPtr&) { SetInteractable(false); }));
        scope->Add(cardUsing->OnEndCardUsingAsObservable().Subscribe(
            [this](const BattleCardPtr&) { SetInteractable(true); }));
    }
    if (auto* hand = manageable.GetAction<PlayerThinkingHandAction>()) {
        scope->Add(hand->OnChangedInputLayerAsObservable().Subscribe([this](const std::optional<std::type_index>& layer) {
            // On in both layers, so the player can open the menu from the hand and switch icons
            // while it is open. Any other layer, or none, turns it off.
            SetInteractable(IsLayer(layer, typeid(PlayerThinkingHandAction)) ||
                            IsLayer(layer, typeid(PlayerThinkingSpecialCardAction)));
        }));
    }
    // The index is captured by value and is the card's position in the deck's special card list;
    // true marks the selection as coming from the pointer.
    scope->Add(OnSubmit().Subscribe(
        [index](UI::SelectableUIBase* const&) { UIInputMessage::SpecialCardIcon::Select::Publish(index, true); }));
}

// Sets no interactable state of its own. The panel controls when a click is possible by activating
// the area's node in OnFocus and deactivating it in OnLostFocus.
void BattleSpecialCardIconSelectorView::SetupCardSubmit(IManageableBattleAction& manageable) {
    auto scope = BattleScope(manageable);
    scope->Add(OnSubmit().Subscribe([](UI::SelectableUIBase* const&) {
        UIInputMessage::SpecialCardIcon::Submit::Publish();
        DeselectAll();
    }));
}

// ---- BattleSpecialCardPanelView ----

void BattleSpecialCardPanelView::SetParts(UI::SpecialCardPanel* panel, Engine::SceneNode* background,
                                          Engine::RectTransform* submitInputArea) {
    m_specialCardPanel = panel;
    m_BG = background;
    m_submitInputArea = submitInputArea;
}

// Looked up on first use and again on later calls for as long as no image has been found.
Engine::Ui::Image* BattleSpecialCardPanelView::CachedBackground() {
    if (!m_cachedBackground && m_BG) m_cachedBackground = m_BG->GetComponent<Engine::Ui::Image>();
    return m_cachedBackground.Get();
}

// Resets the panel and starts the wiring without waiting for it. m_isSetUp stays false until
// SetupAsync reaches its end.
void BattleSpecialCardPanelView::Setup(IManageableBattleAction& manageable) {
    Hide(true).Forget();
    m_isSetUp = false;
    m_battleCts = std::make_shared<Engine::CancellationTokenSource>();
    // The lambda owns its own copy of the source, so an ending battle cancels its own token even
    // if the member has since been replaced or the view is gone.
    auto cts = m_battleCts;
    manageable.BattleEndDisposables().Add(Engine::Disposable::Create([cts] { cts->Cancel(); }));
    SetupHUD(m_battleCts->Token(), HUDType::SpecialCardPanel);
    SetupAsync(manageable, m_battleCts->Token()).Forget();
}

void BattleSpecialCardPanelView::SetIconHitTest(bool isEnable) {
    if (auto* panel = m_specialCardPanel.Get())
        for (auto* icon : panel->SpecialCardIconViews())
            if (icon) icon->SetRayCastTarget(isEnable);
}

Engine::Task<> BattleSpecialCardPanelView::SetupAsync(IManageableBattleAction& manageable,
                                                      Engine::CancellationToken battle) {
    auto* panel = m_specialCardPanel.Get();
    if (!panel) co_return;
    auto setup = panel->SetupAsync();
    co_await setup;
    // The battle may have ended during the wait. The token must be tested before manageable is
    // touched again, as it belongs to that battle.
    if (battle.IsCancellationRequested()) co_return;
    auto* hand = manageable.GetAction<PlayerThinkingHandAction>();
    auto scope = BattleScope(manageable);

    const auto& deck = Save::UserData::Instance().Deck().Data();
    const int count = deck ? deck->SpecialCardList().Count() : 0;
    const auto& holders = panel->CardIconsPlaceHolders();
    const auto icons = panel->SpecialCardIconViews();
    // Stops at the shorter of deck and holders: three cards and five holders connect places 0 to
    // 2. The icon list is checked separately because it may be shorter than the holders.
    for (int i = 0; i < count && i < static_cast<int>(holders.size()); ++i) {
        auto* holder = holders[static_cast<std::size_t>(i)].Get();
        if (!holder) continue;
        if (i < static_cast<int>(icons.size()) && icons[static_cast<std::size_t>(i)])
            icons[static_cast<std::size_t>(i)]->SetRayCastTarget(false);
        AddOrReuseSelector(holder->GetNode()).SetupMiniIconSubmit(manageable, i);
    }
    if (hand) {
        scope->Add(hand->OnChangedInputLayerAsObservable().Subscribe([this](const std::optional<std::type_index>& layer) {
            // The icons take pointer hits only in the special card layer. Other layers leave the
            // last state as it is.
            if (IsLayer(layer, typeid(PlayerThinkingHandAction))) SetIconHitTest(false);
            if (IsLayer(layer, typeid(PlayerThinkingSpecialCardAction))) SetIconHitTest(true);
        }));
    }
    if (auto* area = m_submitInputArea.Get()) {
        AddOrReuseSelector(area->GetNode()).SetupCardSubmit(manageable);
        if (auto* image = panel->CardImagesPlaceHolder()) {
            // A first placement over the card image; FitSubmitArea sets it again on each focus.
            area->SetSizeDelta(image->SizeDelta());
            area->SetAnchoredPosition(image->AnchoredPosition());
        }
    }
    if (auto* focus = manageable.GetAction<PlayerFocusSpecialCardAction>()) {
        scope->Add(focus->OnFocusAsObservable().Subscribe([this](const PlayerFocusSpecialCardAction::FocusEvent& e) {
            OnFocus(std::get<1>(e), std::get<3>(e));
        }));
        scope->Add(focus->OnLostFocusAsObservable().Subscribe([this](const Engine::Unit&) { OnLostFocus(); }));
    }
    if (auto* scroll = manageable.GetAction<CardScrollAction>()) {
        scope->Add(scroll->OnScrollVerticalAsObservable().Subscribe([this](const CardScrollAction::ScrollEvent& e) {
            // Scroll events carry the layer they belong to, and those of other layers are ignored
            // here.
            if (e.first == std::type_index(typeid(PlayerThinkingSpecialCardAction))) OnScrollVertical(e.second);
        }));
    }
    scope->Add(panel->OnCancelButtonClickAsObservable().Subscribe(
        [](const Engine::Unit&) { UIInputMessage::SpecialCardIcon::Unfocus::Publish(); }));
    m_isSetUp = true;
}

void BattleSpecialCardPanelView::OnFocus(int index, bool fromPointer) {
    auto* panel = m_specialCardPanel.Get();
    if (!panel) return;
    // Initialize runs only when focus enters the panel. Moving from one icon to the next keeps
    // m_isFocus set and goes straight to the panel's OnFocus.
    if (!m_isFocus) {
        m_isFocus = true;
        panel->Initialize();
    }
    panel->OnFocus(index, fromPointer, true);
    if (auto* bg = m_BG.Get()) bg->SetActive(true);
    if (auto* image = CachedBackground()) image->SetRaycastTarget(true);
    // Fitted after the panel has taken the focus and before the area is switched on, so it does
    // not become clickable at an old size.
    FitSubmitArea();
    if (auto* area = m_submitInputArea.Get()) area->GetNode().SetActive(true);
}

// The area lies over the card image; the shown face's "Use" plate stands past the face's foot, and
// a click on it uses the card as the decide key does, so the area reaches over the plate too.
void BattleSpecialCardPanelView::FitSubmitArea() {
    // Takes the smallest rectangle that holds both image and plate, treating anchored positions as
    // centres. An image of 200 by 300 at (0, 0) spans -150 to 150 vertically. A plate of 120 by 60
    // centred at (0, -170) reaches down to -200, so the area becomes 200 by 350, centred at (0,
    // -25).
    auto* panel = m_specialCardPanel.Get();
    auto* area = m_submitInputArea.Get();
    auto* image = panel ? panel->CardImagesPlaceHolder() : nullptr;
    if (!area || !image) return;
    const Engine::Vector2 at = image->AnchoredPosition();
    const Engine::Vector2 size = image->SizeDelta();
    float left = at.x - size.x / 2.0f, right = at.x + size.x / 2.0f;
    float bottom = at.y - size.y / 2.0f, top = at.y + size.y / 2.0f;
    // Every face has its plate in the same place.
    auto& faces = image->GetNode().GetTransform();
    for (int i = 0; i < faces.ChildCount(); ++i) {
        auto& node = faces.GetChild(i).GetNode();
        auto* face = node.GetComponent<UI::SpecialCardUIImage>();
        auto* guide = face ? face->ButtonGuide() : nullptr;
        auto* rect = guide ? guide->GetRectTransform() : nullptr;
        // Children without a face or plate are passed over. If none has one, the area equals the
        // image.
        if (!rect) continue;
        // The face stands on the image's place, its animation root stretched over it.
        const Engine::Vector2 centre = at + node.GetRectTransform()->AnchoredPosition() + rect->AnchoredPosition();
        const Engine::Vector2 half = rect->SizeDelta() * 0.5f;
        // The bounds can only grow, so a plate lying wholly inside the image changes nothing.
        left = std::min(left, centre.x - half.x);
        right = std::max(right, centre.x + half.x);
        bottom = std::min(bottom, centre.y - half.y);
        top = std::max(top, centre.y + half.y);
        m_areaFitted = true;
        break;
    }
    area->SetSizeDelta({right - left, top - bottom});
    area->SetAnchoredPosition({(left + right) / 2.0f, (bottom + top) / 2.0f});
}

void BattleSpecialCardPanelView::OnLostFocus() {
    if (auto* panel = m_specialCardPanel.Get()) panel->OnLostFocus();
    // Cleared so that the next focus initializes the panel again.
    m_isFocus = false;
    if (auto* bg = m_BG.Get()) bg->SetActive(false);
    if (auto* image = CachedBackground()) image->SetRaycastTarget(false);
    if (auto* area = m_submitInputArea.Get()) area->GetNode().SetActive(false);
}

void BattleSpecialCardPanelView::OnScrollVertical(float value) {
    if (auto* panel = m_specialCardPanel.Get()) panel->OnScrollVertical(value);
}

// Destroys only the selector components; the nodes and their buttons stay, ready for
// AddOrReuseSelector to put a selector on them again.
void BattleSpecialCardPanelView::DisconnectBattle() {
    auto remove = [](Engine::SceneNode& node) {
        if (auto* selector = node.GetComponent<BattleSpecialCardIconSelectorView>()) Engine::Destroy(*selector);
    };
    if (auto* panel = m_specialCardPanel.Get())
        for (const auto& holder : panel->CardIconsPlaceHolders())
            if (auto* h = holder.Get()) remove(h->GetNode());
    if (auto* area = m_submitInputArea.Get()) remove(area->GetNode());
}

// ---- BattleSpecialCardPanelSelectorView ----

bool BattleSpecialCardPanelSelectorView::IsHandLayerCurrent() const {
    // False before Setup and after DisconnectBattle as well, which turns Selected, Deselected and
    // OpenMenu into no-ops.
    return m_handAction && m_handAction->IsCurrentInputLayer();
}

void BattleSpecialCardPanelSelectorView::SetHitTest(bool isEnable) {
    if (auto* image = m_rayCastImage.Get()) image->SetRaycastTarget(isEnable);
}

bool BattleSpecialCardPanelSelectorView::IsHitTestable() const {
    auto* image = m_rayCastImage.Get();
    return image && image->RaycastTarget();
}

void BattleSpecialCardPanelSelectorView::Setup(IManageableBattleAction& manageable) {
    m_handAction = manageable.GetAction<PlayerThinkingHandAction>();
    m_rayCastImage = GetNode().GetComponent<Engine::Ui::Image>();
    // Cleared first so that IDs of an earlier battle do not remain. The list is then filled from
    // the saved deck and shrinks as familiars return.
    m_commentableGlossaryIDs.clear();
    SetInteractable(false);
    if (const auto& deck = Save::UserData::Instance().Deck().Data())
        for (const auto& card : deck->SpecialCardList())
            if (card) m_commentableGlossaryIDs.push_back(card->SpecialCardID());
    auto scope = BattleScope(manageable);
    if (auto* familiarReturn = manageable.GetAction<FamiliarReturnAction>()) {
        scope->Add(familiarReturn->OnReturnFamiliarAsObservable().Subscribe([this](const FamiliarEvent& e) {
            auto* familiar = std::get<0>(e);
            if (!familiar || !familiar->MstSpecialCard()) return;
            const std::string id = familiar->MstSpecialCard()->ID().Str();
            auto it = std::find(m_commentableGlossaryIDs.begin(), m_commentableGlossaryIDs.end(), id);
            // Removes one entry per event: with a, a, b listed, a return of a leaves a, b. An ID
            // that is not listed changes nothing.
            if (it != m_commentableGlossaryIDs.end()) m_commentableGlossaryIDs.erase(it);
        }));
    }
    if (m_handAction) {
        scope->Add(m_handAction->OnSelectedSpecialCardPanelAsObservable().Subscribe([this](const bool& selected) {
            // Selection reported by the hand action counts as not coming from the pointer, hence
            // false.
            if (selected)
                Selected(false);
            else
                Deselected();
        }));
    }
    if (auto* cardUsing = manageable.GetAction<CardUsingAction>()) {
        scope->Add(cardUsing->OnReadyCardUsingAsObservable().Subscribe(
            [this](const BattleCardPtr&) { SetInteractable(false); }));
        scope->Add(cardUsing->OnEndCardUsingAsObservable().Subscribe(
            [this](const BattleCardPtr&) { SetInteractable(true); }));
    }
    if (m_handAction) {
        scope->Add(m_handAction->OnChangedInputLayerAsObservable().Subscribe(
            [this](const std::optional<std::type_index>& layer) {
                if (IsLayer(layer, typeid(PlayerThinkingHandAction))) {
                    ShowSelectable();
                } else if (IsLayer(layer, typeid(PlayerThinkingSpecialCardAction))) {
                    // While the menu is open the panel button takes neither submits nor pointer
                    // hits. The border is not touched here, unlike in the other layers handled by
                    // HideSelectable.
                    SetInteractable(false);
                    SetHitTest(false);
                } else {
                    HideSelectable();
                }
            }));
    }
    scope->Add(OnSubmit().Subscribe([this](UI::SelectableUIBase* const&) { OpenMenu(); }));
}

void BattleSpecialCardPanelSelectorView::Selected(bool fromPointer) {
    // Tested before the base class runs, so outside the hand layer neither the hover state nor the
    // border changes and no message goes out.
    if (!IsHandLayerCurrent()) return;
    BattleSelectableButtonHover::Selected(fromPointer);
    if (auto* border = m_selectBorderView.Get()) border->Show();
    UIInputMessage::SpecialCardPanel::Focus::Publish(fromPointer);
}

void BattleSpecialCardPanelSelectorView::Deselected() {
    if (!IsHandLayerCurrent()) return;
    BattleSelectableButtonHover::Deselected();
    if (auto* border = m_selectBorderView.Get()) border->Hide();
    UIInputMessage::SpecialCardPanel::Unfocus::Publish();
}

void BattleSpecialCardPanelSelectorView::OpenMenu() {
    if (!IsHandLayerCurrent()) return;
    // Submit goes out first. Deselected then tests the layer anew, so Unfocus follows only if the
    // hand layer is still current.
    UIInputMessage::SpecialCardPanel::Submit::Publish();
    Deselected();
}

void BattleSpecialCardPanelSelectorView::ShowSelectable() {
    SetInteractable(true);
    SetHitTest(true);
}

void BattleSpecialCardPanelSelectorView::HideSelectable() {
    SetInteractable(false);
    if (auto* border = m_selectBorderView.Get()) border->Hide();
    SetHitTest(false);
}

void BattleSpecialCardPanelSelectorView::DisconnectBattle() {
    // The action belongs to the battle, so the pointer is dropped with it; from then on the layer
    // check fails and input is ignored.
    m_handAction = nullptr;
    m_commentableGlossaryIDs.clear();
    SetInteractable(false);
}

// ---- BattleSpecialCardConfirmView ----

void BattleSpecialCardConfirmView::Setup(IManageableBattleAction& manageable) {
    SetupHUD(HUDType::SpecialCardConfirm);
    auto scope = BattleScope(manageable);
    scope->Add(manageable.ReadOnlySpecialCardList().ObserveCountChanged().Subscribe([this](const int& count) {
        // Changes while the view is hidden are skipped entirely, so m_lastState keeps its earlier
        // value.
        if (!IsShow()) return;
        // Only the step between none and some matters: going from 1 to 0 plays k_invalid, while
        // going from 3 to 2 plays k_valid again. The state is remembered even if there is no clip
        // player or it lacks that state.
        m_lastState = count > 0 ? k_valid : k_invalid;
        if (auto* player = ClipPlayer(); player && player->HasState(m_lastState)) player->Play(m_lastState);
    }));
}

}  // namespace Zelt::App::Battle::View
