/*
 * Keeps a row of card icons, their lazily made faces and the combination indicators in step with
 * the deck. SetupAsync adds the held cards through AddTask, then subscribes so that later deck
 * events reach AddTask, Remove and RefreshIndicators. One slot number indexes m_cardIds,
 * m_iconViews and m_cardUIs alike, so a change to one list has to be matched in the others. Focus
 * runs from OnFocus through FaceFocusTask to PrepareFaceTask, which makes a face when it is first
 * needed. A card can leave the deck while a task is suspended, so slots are looked up or checked
 * again after an await.
 */
#include "ui/deck/SpecialCardPanel.h"

#include "core/util/TypeName.h"
#include "engine/assets/Stowage.h"
#include "engine/rx/ObservableSources.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/EventSystem.h"
#include "save/store/UserData.h"
#include "ui/faces/FaceSupport.h"
#include "ui/faces/MasterLookup.h"
#include "ui/panels/ClipPlayerExtensions.h"

namespace Zelt::App::UI {

using namespace Engine;

namespace {
// Destroy runs only when ReleaseInstance answers false, so a node is given up one way or the
// other, not both.
void ReleaseNode(SceneNode& node) {
    if (!Stowage::ReleaseInstance(node)) Destroy(node);
}
}  // namespace

// ---- SpecialCardIconView ----

void SpecialCardIconView::SetParts(Ui::Image* icon, SceneNode* inUseMarker, Ui::Text* turnsText, ClipPlayer* player) {
    m_icon = icon;
    m_inUseMarker = inUseMarker;
    m_turnsText = turnsText;
    m_player = player;
}

void SpecialCardIconView::Setup(SpecialCardDataPtr specialCardData) { FillTask(std::move(specialCardData)).Forget(); }

Task<> SpecialCardIconView::FillTask(SpecialCardDataPtr card) {
    if (!card) co_return;
    m_cardId = card->SpecialCardID();
    // Hides the in-use marker and writes "0", so the view shows no leftover turns while the
    // picture loads.
    SetTurnsLeft(0);
    if (auto mst = Faces::MasterLookup::SpecialCard(m_cardId))
        co_await Faces::FaceImages::LoadPictureTask(m_icon, mst->IconAddress().Str());
    // Subscribed after the picture, so turn changes start to reach the view once the load is over.
    // The subscription sits in a member because the callback uses this view.
    m_turns = card->TurnsLeft().Subscribe([this](const int& turns) { SetTurnsLeft(turns); });
}

void SpecialCardIconView::SetFocus(bool isFocus) { FocusTask(isFocus ? k_focus : k_unfocus).Forget(); }

// Takes the state by value, because the coroutine still needs the string after the caller's copy
// may be gone. A player without that state is left as it is.
Task<> SpecialCardIconView::FocusTask(std::string state) {
    ClipPlayer* player = m_player.Get();
    if (!ClipPlayerExtensions::HasState(player, state)) co_return;
    player->Play(state);
    co_await ClipPlayerExtensions::WaitForAnimationTask(*player, state);
    // The player may have been destroyed during the wait, so the handle is asked again. The idle
    // clip's name is built from the state: "Focus" leads to "FocusIdle", "Unfocus" to
    // "UnfocusIdle".
    if (ClipPlayer* still = m_player.Get()) ClipPlayerExtensions::SafePlay(still, state + "Idle");
}

// The marker needs at least one turn left, while the text is written for any value: 2 gives a
// visible marker and "2", 0 a hidden marker and "0".
void SpecialCardIconView::SetTurnsLeft(int turns) {
    if (SceneNode* marker = m_inUseMarker.Get()) marker->SetActive(turns > 0);
    if (Ui::Text* text = m_turnsText.Get()) text->SetText(std::to_string(turns));
}

void SpecialCardIconView::SetRayCastTarget(bool value) {
    if (Ui::Image* icon = m_icon.Get()) icon->SetRaycastTarget(value);
}

// ---- SpecialCardIconManager ----

SpecialCardIconManager& SpecialCardIconManager::Instance() {
    static SpecialCardIconManager manager;
    return manager;
}

Task<bool> SpecialCardIconManager::GetIconTask(std::string address) {
    SceneNode* owner = m_owner.Get();
    if (!owner || address.empty()) co_return false;
    try {
        // The load is tied to the owner's destroy token, so it does not outlast the node that is
        // to hold the asset.
        auto handle = co_await Stowage::LoadAsync<Asset>(address, owner->DestroyToken());
        if (SceneNode* still = m_owner.Get()) handle.ReleaseWith(*still);
        co_return true;
    } catch (const OperationCanceledError&) {
        // A cancelled load is passed on and not reported as false. This handler has to stay ahead
        // of the std::exception one, which could otherwise take the cancel as a failed load.
        throw;
    } catch (const std::exception& e) {
        Log::Warning("SpecialCardIconManager: the icon '" + address + "' does not load: " + e.what());
        co_return false;
    }
}

// ---- AbilityTelopUnits ----

void AbilityTelopUnits::SetParts(std::vector<SceneNode*> units, std::vector<Ui::Image*> images) {
    m_units.assign(units.begin(), units.end());
    m_images.assign(images.begin(), images.end());
}

// Icons load one after another, and addresses beyond the number of images are ignored. The loader
// answers false until it has an owner, which SpecialCardPanel::SetupAsync gives it; an image whose
// load fails keeps its present sprite. A cancel thrown by the loader also skips the step for the
// last unit.
Task<> AbilityTelopUnits::SetupTask(std::vector<std::string> addresses) {
    for (std::size_t i = 0; i < addresses.size() && i < m_images.size(); ++i) {
        if (co_await SpecialCardIconManager::Instance().GetIconTask(addresses[i]))
            if (Ui::Image* image = m_images[i].Get()) image->SetSprite(addresses[i]);
    }
    if (!m_units.empty()) {
        if (SceneNode* last = m_units.back().Get()) {
            // Counts the addresses given, not the icons that loaded: three addresses show the last
            // unit even if one failed, two hide it.
            const bool show = static_cast<int>(addresses.size()) == k_iconLimit;
            if (last->ActiveSelf() != show) last->SetActive(show);
        }
    }
}

// ---- SpecialCardPanel ----

void SpecialCardPanel::SetParts(const Parts& parts) {
    m_cardImagesPlaceHolder = parts.cardImagesPlaceHolder;
    m_cardIconsPlaceHolders.assign(parts.cardIconsPlaceHolders.begin(), parts.cardIconsPlaceHolders.end());
    m_indicator011 = parts.indicator011;
    m_indicator110 = parts.indicator110;
    m_indicator101 = parts.indicator101;
    m_indicator111 = parts.indicator111;
    m_iconTemplateKey = parts.iconTemplateKey;
    m_cardFaceTemplateKey = parts.cardFaceTemplateKey;
    m_cancelButton = parts.cancelButton;
}

// Entries can be null. They are kept so that a position in the result is still the slot number,
// which OnFocus relies on.
std::vector<SpecialCardIconView*> SpecialCardPanel::SpecialCardIconViews() const {
    std::vector<SpecialCardIconView*> views;
    for (const auto& v : m_iconViews) views.push_back(v.Get());
    return views;
}

// Null for k_notSet, for a slot past the end and for a slot whose face has not been made yet, so
// callers can pass m_currentFocusIndex unchecked.
CommonSpecialCardUIImage* SpecialCardPanel::CardUI(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(m_cardUIs.size())) return nullptr;
    return m_cardUIs[static_cast<std::size_t>(slot)].Get();
}

Task<> SpecialCardPanel::SetupAsync() {
    if (m_isSetup) co_return;
    // Set before the first await, so a second call made while the icons are still loading returns
    // at once and adds nothing twice.
    m_isSetup = true;
    SpecialCardIconManager::Instance().Setup(GetNode());
    const auto& deck = Save::UserData::Instance().Deck().Data();
    if (!deck) {
        Log::Warning("SpecialCardPanel.SetupAsync: the deck is not loaded.");
        co_return;
    }
    // Works on a copy, because the deck's list may change while AddTask is suspended and that
    // would upset a loop running over the list itself.
    std::vector<SpecialCardDataPtr> held(deck->SpecialCardList().begin(), deck->SpecialCardList().end());
    for (auto& card : held) co_await AddTask(card);
    m_deckSubscriptions.Add(deck->SpecialCardList().ObserveAdd().Subscribe(
        [this](const CollectionAddEvent<SpecialCardDataPtr>& e) { AddTask(e.value).Forget(); }));
    m_deckSubscriptions.Add(deck->SpecialCardList().ObserveRemove().Subscribe(
        [this](const CollectionRemoveEvent<SpecialCardDataPtr>& e) { Remove(e.value); }));
    m_deckSubscriptions.Add(
        deck->ActiveSpecialCardGroupIDs().ObserveCountChanged().Subscribe([this](const int&) { RefreshIndicators(); }));
}

Task<> SpecialCardPanel::AddTask(SpecialCardDataPtr card) {
    // One addition at a time keeps the icons in slot order.
    auto held = co_await m_additions.LockAsync(DestroyToken());
    if (!card) co_return;
    Log::Info(ZeltKit::TypeFullName<SpecialCardPanel>() + ":OnAddSpecialCard [" + card->SpecialCardID() + "]");
    // Read after the lock is taken; read earlier, two waiting additions could both get the same
    // slot.
    const std::size_t slot = m_cardIds.size();
    m_cardIds.push_back(card->SpecialCardID());
    RectTransform* holder = slot < m_cardIconsPlaceHolders.size() ? m_cardIconsPlaceHolders[slot].Get() : nullptr;
    // A card with no placeholder for its slot goes directly under the panel's own node.
    Handle<SceneNode> node = co_await Stowage::InstantiateAsync(m_iconTemplateKey, holder ? &holder->GetNode() : &GetNode());
    SpecialCardIconView* view = node ? node->GetComponent<SpecialCardIconView>() : nullptr;
    if (view) view->Setup(card);
    // A null view is stored too when the icon could not be made; leaving it out would shift the
    // slots of later cards.
    m_iconViews.emplace_back(view);
    // The face stays null until PrepareFaceTask makes it on the first focus.
    m_cardUIs.emplace_back(nullptr);
}

void SpecialCardPanel::Remove(const SpecialCardDataPtr& card) {
    if (!card) return;
    Log::Info(ZeltKit::TypeFullName<SpecialCardPanel>() + ":OnRemoveSpecialCard [" + card->SpecialCardID() + "]");
    auto it = std::find(m_cardIds.begin(), m_cardIds.end(), card->SpecialCardID());
    if (it == m_cardIds.end()) return;
    const int slot = static_cast<int>(it - m_cardIds.begin());
    m_cardIds.erase(it);
    // AddTask lists the ID before the icon exists, so this slot may have no view or face entry
    // yet.
    if (slot < static_cast<int>(m_iconViews.size())) {
        if (SpecialCardIconView* view = m_iconViews[static_cast<std::size_t>(slot)].Get()) ReleaseNode(view->GetNode());
        m_iconViews.erase(m_iconViews.begin() + slot);
        // Later icons move one place down: with slot 0 of three removed, the icons from slots 1
        // and 2 go to placeholders 0 and 1. Earlier ones stay where they are.
        for (std::size_t k = static_cast<std::size_t>(slot); k < m_iconViews.size(); ++k) {
            SpecialCardIconView* view = m_iconViews[k].Get();
            RectTransform* holder = k < m_cardIconsPlaceHolders.size() ? m_cardIconsPlaceHolders[k].Get() : nullptr;
            if (!view || !holder) continue;
            view->GetTransform().SetParent(holder, false);
            if (RectTransform* rect = view->GetNode().GetRectTransform()) rect->SetAnchoredPosition({0, 0});
        }
    }
    if (slot < static_cast<int>(m_cardUIs.size())) {
        if (CommonSpecialCardUIImage* face = m_cardUIs[static_cast<std::size_t>(slot)].Get()) ReleaseNode(face->GetNode());
        m_cardUIs.erase(m_cardUIs.begin() + slot);
    }
    // Keep the focus on the same card, or drop it with the removed one, so that a later scroll or
    // focus never indexes past the end.
    if (m_currentFocusIndex == slot) {
        m_currentFocusIndex = k_notSet;
        if (Ui::Button* cancel = m_cancelButton.Get()) cancel->GetNode().SetActive(false);
    } else if (m_currentFocusIndex > slot) {
        // The focused card moved down with its slot: focus 2 becomes 1 when slot 0 goes. k_notSet
        // is below any slot, so it is left alone.
        --m_currentFocusIndex;
    }
}

// Supplies a live m_compositeDisposable. Losing focus disposes it, and FaceFocusTask hides the
// faces while it is disposed, so this has to run before the next OnFocus that should show one.
void SpecialCardPanel::Initialize() {
    m_compositeDisposable->Dispose();
    m_compositeDisposable = std::make_unique<CompositeDisposable>();
}

void SpecialCardPanel::OnFocus(int index, bool /*fromPointer*/, bool showGuide) {
    Log::Info(ZeltKit::TypeFullName<SpecialCardPanel>() + ".OnFocus:index=[" + std::to_string(index) + "]");
    const auto views = SpecialCardIconViews();
    for (std::size_t i = 0; i < views.size(); ++i)
        if (views[i]) views[i]->SetFocus(static_cast<int>(i) == index);
    FaceFocusTask(index, showGuide).Forget();
}

void SpecialCardPanel::OnLostFocus() {
    Log::Info(ZeltKit::TypeFullName<SpecialCardPanel>() + ".OnLostFocus:");
    for (SpecialCardIconView* view : SpecialCardIconViews())
        if (view) view->SetFocus(false);
    FaceFocusTask(k_notSet, true).Forget();
}

Task<> SpecialCardPanel::FaceFocusTask(int index, bool showGuide) {
    // Disposed before the await, so that an earlier focus still waiting for its face finds it
    // disposed and hides that face.
    if (index == k_notSet) m_compositeDisposable->Dispose();
    co_await PrepareFaceTask(index, showGuide);
    // A removal while the face was made may have shortened the list.
    if (index >= static_cast<int>(m_cardUIs.size())) index = k_notSet;
    m_currentFocusIndex = index;
    for (std::size_t i = 0; i < m_cardUIs.size(); ++i) {
        CommonSpecialCardUIImage* face = m_cardUIs[i].Get();
        if (!face) continue;
        if (static_cast<int>(i) != index || m_compositeDisposable->IsDisposed()) {
            face->GetNode().SetActive(false);
        } else {
            face->ActivateIfSetupCompleted();
        }
    }
    // With k_notSet there is no face, so the event system's selection is left untouched and the
    // cancel button is hidden.
    CommonSpecialCardUIImage* focused = CardUI(index);
    Ui::Selectable* selectable = focused ? focused->GetNode().GetComponent<Ui::Selectable>() : nullptr;
    if (selectable) Ui::EventSystem::Instance().SetSelected(&selectable->GetNode());
    if (Ui::Button* cancel = m_cancelButton.Get()) cancel->GetNode().SetActive(selectable != nullptr);
}

Task<> SpecialCardPanel::PrepareFaceTask(int index, bool showGuide) {
    if (index < 0 || index >= static_cast<int>(m_cardUIs.size())) co_return;
    // A face made earlier is reused; only its button guide is brought up to date.
    if (CommonSpecialCardUIImage* face = m_cardUIs[static_cast<std::size_t>(index)].Get()) {
        if (auto* special = dynamic_cast<SpecialCardUIImage*>(face)) special->SetButtonGuide(showGuide);
        co_return;
    }
    const auto& deck = Save::UserData::Instance().Deck().Data();
    if (!deck || index >= deck->SpecialCardList().Count()) co_return;
    SpecialCardDataPtr card = deck->SpecialCardList()[index];
    RectTransform* place = m_cardImagesPlaceHolder.Get();
    Handle<SceneNode> node = co_await Stowage::InstantiateAsync(m_cardFaceTemplateKey, place ? &place->GetNode() : &GetNode());
    SceneNode* instance = node.Get();
    if (!instance) co_return;
    // Kept hidden while it is filled; FaceFocusTask decides afterwards whether it is shown.
    instance->SetActive(false);
    auto* face = instance->GetComponent<CommonSpecialCardUIImage>();
    if (!face) co_return;
    if (auto* special = dynamic_cast<SpecialCardUIImage*>(face)) special->SetButtonGuide(showGuide);
    // Searches by ID again because slots may have moved during the await: a face begun for slot 2
    // belongs to slot 1 if slot 0 was removed meanwhile.
    const std::size_t slot = static_cast<std::size_t>(std::find(m_cardIds.begin(), m_cardIds.end(), card->SpecialCardID()) - m_cardIds.begin());
    if (slot >= m_cardUIs.size()) {
        ReleaseNode(*instance);  // the card went while its face was made
        co_return;
    }
    // Stored before its set-up is awaited, so Remove and OnDestroy can already find and release
    // it.
    m_cardUIs[slot] = face;
    Handle<CommonSpecialCardUIImage> handle(face);
    co_await face->SetupTask(card);
}

void SpecialCardPanel::OnScrollVertical(float value) {
    if (CommonSpecialCardUIImage* face = CardUI(m_currentFocusIndex)) face->ScrollVertical(value);
}

// Unlike the other uses of the cancel button, which skip a missing one, this throws, as there is
// no signal to return.
Observable<Unit> SpecialCardPanel::OnCancelButtonClickAsObservable() {
    Ui::Button* cancel = m_cancelButton.Get();
    if (!cancel) throw InvalidOperationError("SpecialCardPanel has no cancel button.");
    return Rx::FromSignal(cancel->OnClick());
}

// Bit n of the mask stands for slot n, as in RefreshIndicators. Masks other than 3, 5, 6 and 7
// have no indicator and give false.
bool SpecialCardPanel::IndicatorShown(int mask) const {
    const Handle<SceneNode>* node = mask == 3   ? &m_indicator011
                                    : mask == 6 ? &m_indicator110
                                    : mask == 5 ? &m_indicator101
                                    : mask == 7 ? &m_indicator111
                                                : nullptr;
    return node && node->Get() && (*node)->ActiveSelf();
}

// Turns each active group into a bit mask of the slots its members hold. Members in slots 0 and 2
// give 1 + 4 = 5, which lights m_indicator101. A member that is not held adds nothing, and without
// a deck all four indicators go off.
void SpecialCardPanel::RefreshIndicators() {
    const auto& deck = Save::UserData::Instance().Deck().Data();
    bool any[8] = {};
    if (deck) {
        for (const auto& groupID : deck->ActiveSpecialCardGroupIDs()) {
            auto group = Faces::MasterLookup::SpecialCardGroup(groupID);
            if (!group) continue;
            int sum = 0;
            for (const auto& member : group->GetCombinationTargetIDs()) {
                auto it = std::find(m_cardIds.begin(), m_cardIds.end(), member);
                if (it != m_cardIds.end()) sum += 1 << static_cast<int>(it - m_cardIds.begin());
            }
            // Keeps the index inside the array. A member in slot 3 already adds 8, so its group
            // lights no indicator.
            if (sum >= 0 && sum < 8) any[sum] = true;
        }
    }
    if (SceneNode* n = m_indicator011.Get()) n->SetActive(any[3]);
    if (SceneNode* n = m_indicator110.Get()) n->SetActive(any[6]);
    if (SceneNode* n = m_indicator101.Get()) n->SetActive(any[5]);
    if (SceneNode* n = m_indicator111.Get()) n->SetActive(any[7]);
}

void SpecialCardPanel::OnDestroy() {
    // Ended first, so no deck event calls into the panel while its nodes are being released.
    m_deckSubscriptions.Dispose();
    for (const auto& view : m_iconViews)
        if (SpecialCardIconView* v = view.Get()) ReleaseNode(v->GetNode());
    for (const auto& face : m_cardUIs)
        if (CommonSpecialCardUIImage* f = face.Get()) ReleaseNode(f->GetNode());
    m_compositeDisposable->Dispose();
}

void SpecialCardGuide::Setup() {
    const auto& deck = Save::UserData::Instance().Deck().Data();
    if (!deck) {
        Log::Warning("SpecialCardGuide.Setup: the deck is not loaded.");
        return;
    }
    // Tied to the guide's own lifetime, since the callback uses this object.
    deck->SpecialCardList().ObserveCountChanged().Subscribe([this](const int& count) {
        if (IsShow()) ChangeUIAnimation(count);
    }).AddTo(*this);
}

// Does not look at IsShow itself; that check is in the subscription, so a direct call plays the
// clip even on a hidden guide.
void SpecialCardGuide::ChangeUIAnimation(int heldCount) {
    ClipPlayerExtensions::SafePlay(ClipPlayer(), heldCount > 0 ? k_valid : k_invalid);
}

}  // namespace Zelt::App::UI
